/*
 * Reads a unit expression from left to right in one pass and reduces it to a factor and a
 * canonical text. For each segment the symbol is resolved through the unit table, its factor is
 * raised to the signed exponent and multiplied in, and its base units are added to a running
 * BaseExponents. The text is written once at the end, so the order of segments does not change it.
 */
#include "druvo/quantity/normalise_units.hpp"

#include <cstddef>
#include <cstdint>

#include "druvo/quantity/base_units.hpp"
#include "druvo/quantity/integer_power.hpp"
#include "druvo/quantity/unit_table.hpp"

namespace druvo {

namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// "^" and an optional '-' and digits that fit a signed 64-bit number; 1 without '^'.
std::optional<std::int64_t> read_exponent(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '^') return 1;
  ++pos;
  const bool negative = pos < text.size() && text[pos] == '-';
  if (negative) ++pos;
  const std::size_t start = pos;
  std::int64_t value = 0;
  for (; pos < text.size() && is_digit(text[pos]); ++pos) {
    if (__builtin_mul_overflow(value, 10, &value) ||
        __builtin_add_overflow(value, text[pos] - '0', &value)) {
      // Tested on the magnitude, so "^-9223372036854775808" is refused although the number itself
      // would fit.
      return std::nullopt;
    }
  }
  if (pos == start) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::optional<ResolvedUnit> normalise_units(std::string_view expression) {
  if (expression.empty()) return std::nullopt;
  char pending = '*';
  double factor = 1.0;
  BaseExponents exponents;
  std::size_t pos = 0;
  while (true) {
    const std::size_t start = pos;
    while (pos < expression.size() && is_ascii_letter(expression[pos])) ++pos;
    const std::string_view symbol = expression.substr(start, pos - start);
    // Also reached after a trailing operator: "km/" starts a second segment at the end of the text
    // and fails here.
    if (symbol.empty()) {
      // The dimensionless segment.
      if (pos >= expression.size() || expression[pos] != '1') return std::nullopt;
      ++pos;
    }
    const auto exponent = read_exponent(expression, pos);
    if (!exponent) return std::nullopt;
    if (!symbol.empty()) {
      const auto resolved = resolve_unit_symbol(symbol);
      if (!resolved) return std::nullopt;
      // Read exponents are at most INT64_MAX in magnitude, so the negation cannot overflow.
      const std::int64_t signed_exponent = pending == '*' ? *exponent : -*exponent;
      // For "km/h" this multiplies by 1000 and then by 1/3600, and the exponents end as "m/s".
      factor *= integer_power(resolved->factor, signed_exponent);
      if (!exponents.add_base_unit_text(resolved->base_units, signed_exponent)) {
        return std::nullopt;
      }
    }
    if (pos == expression.size()) break;
    if (expression[pos] != '*' && expression[pos] != '/') return std::nullopt;
    pending = expression[pos];
    ++pos;
  }
  std::string unit = canonical_unit_text(exponents);
  // Compares the reduced text, so "min" and "m*s/m" are both refused, while "s^2" passes.
  if (unit == "s") return std::nullopt;
  return ResolvedUnit{factor, std::move(unit)};
}

}  // namespace druvo
