/*
 * Writes a double as plain decimal text by taking the shortest round-trip digits and placing the
 * decimal point by hand. NaN, the infinities and zero return early, so the digit work sees only a
 * positive finite magnitude.
 */
#include "druvo/value/float_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace druvo {

void append_float_text(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  // signbit also sees the sign of -0.0, which a comparison with zero would miss.
  if (std::signbit(value)) out += '-';
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    out += '0';
    return;
  }
  // Shortest round-trip digits in scientific form, "d.ddde±x"; then place the point ourselves
  // (fixed format would print the exact binary value instead of the shortest digits).
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // from_chars rejects a leading "+", so it is skipped; a "-" is left for it to read.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  // The value is 0.d1d2d3... x 10^(exponent + 1).
  const long point = static_cast<long>(exponent) + 1;
  const long count = static_cast<long>(digits.size());
  // 0.00125 has digits "125" and exponent -3, so point is -2 and two zeros follow "0.".
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    // 1500 has digits "15" and point 4, so two zeros are appended and no decimal point is written.
    out += digits;
    out.append(static_cast<std::size_t>(point - count), '0');
  } else {
    // 12.5 has digits "125" and point 2, which splits them into "12" and "5".
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point));
  }
}

std::string float_text(double value) {
  std::string out;
  append_float_text(out, value);
  return out;
}

}  // namespace druvo
