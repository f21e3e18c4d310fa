/*
 * Splits trimmed text into a number and a unit, and scales the number to the canonical unit. The
 * checks on the number and on the unit's characters come before the resolver call, so malformed
 * text never reaches the resolver.
 */
#include "druvo/quantity/parse_quantity.hpp"

#include <cstddef>
#include <string>

#include "druvo/text/parse_plain_decimal.hpp"
#include "druvo/text/trim_white_space.hpp"

namespace druvo {

namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Checks characters and not grammar: "m^^2" passes and is left to the resolver, but "m^-2" fails
// because '-' is not accepted.
bool is_unit_text(std::string_view unit) {
  if (unit.empty() || !is_ascii_letter(unit.front())) return false;
  for (char c : unit) {
    if (!is_ascii_letter(c) && !is_digit(c) && c != '*' && c != '/' && c != '^') return false;
  }
  return true;
}

}  // namespace

std::optional<Quantity> parse_quantity(std::string_view text, UnitResolver resolve) {
  const std::string_view t = trim_white_space(text);
  if (t.empty()) return std::nullopt;
  const std::size_t run_start = (t.front() == '+' || t.front() == '-') ? 1 : 0;
  std::size_t run_end = run_start;
  while (run_end < t.size() && (is_digit(t[run_end]) || t[run_end] == '.')) ++run_end;
  if (run_end == run_start) return std::nullopt;
  // The sign goes along with the digits: "-2.5kg" gives "-2.5" here and "kg" below.
  const auto number = parse_plain_decimal(t.substr(0, run_end));
  if (!number) return std::nullopt;
  const std::string_view unit = trim_leading_white_space(t.substr(run_end));
  if (!is_unit_text(unit)) return std::nullopt;
  auto resolved = resolve(unit);
  if (!resolved || resolved->unit == "s" || resolved->unit == "1") return std::nullopt;
  return Quantity{std::move(resolved->unit), *number * resolved->factor,
                  WrittenQuantity{*number, std::string(unit)}};
}

}  // namespace druvo
