/*
 * Checks the whole text against the grammar by hand, gathering digit counts and the exponent on
 * the way, and only then has std::from_chars compute the value. An out-of-range result from that
 * call does not tell too small from too large, so the gathered counts decide between zero and
 * infinity. The sign is taken off before the conversion and put back last.
 */
#include "druvo/text/decimal_literal.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace druvo {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> parse_decimal_literal(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // std::from_chars accepts no leading plus, so the conversion starts behind the sign.
  const std::size_t body = at;
  std::size_t digits = 0;
  // Where the first non-zero digit stands relative to the point, to tell underflow from overflow.
  long leading_position = 0;
  bool seen_nonzero = false;
  long integer_digits = 0;
  while (at < text.size() && is_digit(text[at])) {
    if (text[at] != '0' && !seen_nonzero) seen_nonzero = true;
    // Leading zeros do not count towards the magnitude: "0012" gives 2.
    if (seen_nonzero) ++integer_digits;
    ++at;
    ++digits;
  }
  long fraction_zeros = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) {
      if (!seen_nonzero) {
        if (text[at] == '0') {
          ++fraction_zeros;
        } else {
          seen_nonzero = true;
        }
      }
      ++at;
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;
  long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool exponent_negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      exponent_negative = text[at++] == '-';
    }
    if (at == text.size() || !is_digit(text[at])) return std::nullopt;
    while (at < text.size() && is_digit(text[at])) {
      // Further digits are still consumed but no longer added, so the exponent stays below 10^9
      // and fits even a 32-bit long.
      if (exponent < 100'000'000) exponent = exponent * 10 + (text[at] - '0');
      ++at;
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (at != text.size()) return std::nullopt;

  double value = 0.0;
  const auto result = std::from_chars(text.data() + body, text.data() + text.size(), value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Decimal magnitude of the number: 10^(leading_position) order.
    leading_position = seen_nonzero ? (integer_digits > 0 ? integer_digits : -fraction_zeros) : 0;
    // "12e400" gives 2 + 400, hence infinity; "0.001e-400" gives -2 - 400, hence zero.
    const bool tiny = !seen_nonzero || leading_position + exponent <= 0;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace druvo
