/*
 * Turns unit texts such as "kg*m/s^2" into eight signed exponents and writes such exponents back
 * as one canonical text. Adding goes part by part: a part is cut out at the next operator, its
 * name is looked up in kBaseUnitNames, and its exponent, scaled by the multiplier, is added to the
 * entry at the same index. The writer walks that index order twice, first for positive and then
 * for negative exponents, so equal exponents give equal bytes.
 */
#include "druvo/quantity/base_units.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "druvo/text/decimal_text.hpp"

namespace druvo {

namespace {

std::size_t base_unit_index(std::string_view name) {
  const auto found = std::find(kBaseUnitNames.begin(), kBaseUnitNames.end(), name);
  // The texts come from the constant unit table, so an unknown name is a defect in it.
  if (found == kBaseUnitNames.end()) {
    throw std::logic_error("unit table names an unknown base unit");
  }
  return static_cast<std::size_t>(found - kBaseUnitNames.begin());
}

std::int64_t part_exponent(std::string_view exponent) {
  std::int64_t value = 0;
  for (char c : exponent) {
    // The limit is tested before the next digit is taken in, so a value of 1000 may still grow to
    // 10009, and the multiplication below stays far from overflow.
    if (c < '0' || c > '9' || value > 1000) {
      throw std::logic_error("unit table holds a malformed exponent");
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool BaseExponents::add_base_unit_text(std::string_view text, std::int64_t multiplier) {
  bool negative = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("*/", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (part != "1") {
      const std::size_t caret = part.find('^');
      const std::string_view name = part.substr(0, caret);
      const std::int64_t exponent =
          caret == std::string_view::npos ? 1 : part_exponent(part.substr(caret + 1));
      std::int64_t change = 0;
      std::int64_t& entry = exponents[base_unit_index(name)];
      if (__builtin_mul_overflow(negative ? -exponent : exponent, multiplier, &change) ||
          __builtin_add_overflow(entry, change, &entry)) {
        return false;
      }
    }
    if (end == text.size()) break;
    // Stays set for the rest of the text: in "kg/m/s^2" both m and s count down, and a '*' after a
    // '/' would not turn it back.
    if (text[end] == '/') negative = true;
    start = end + 1;
  }
  return true;
}

std::string canonical_unit_text(const BaseExponents& exponents) {
  std::string out;
  for (std::size_t i = 0; i < kBaseUnitNames.size(); ++i) {
    const std::int64_t exponent = exponents.exponents[i];
    if (exponent <= 0) continue;
    if (!out.empty()) out += '*';
    out += kBaseUnitNames[i];
    if (exponent != 1) {
      out += '^';
      append_padded_decimal(out, exponent);
    }
  }
  if (out.empty()) out.push_back('1');  // dimensionless
  for (std::size_t i = 0; i < kBaseUnitNames.size(); ++i) {
    const std::int64_t exponent = exponents.exponents[i];
    if (exponent >= 0) continue;
    out += '/';
    out += kBaseUnitNames[i];
    if (exponent != -1) {
      out += '^';
      // Unsigned subtraction gives the magnitude even for the lowest 64-bit value, which has no
      // positive counterpart.
      append_unsigned_decimal(out, 0 - static_cast<std::uint64_t>(exponent));
    }
  }
  return out;
}

}  // namespace druvo
