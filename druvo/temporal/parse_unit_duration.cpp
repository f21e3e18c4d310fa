/*
 * Reads a number and a unit such as "2.5 h" by splitting at the first ASCII letter, letting the
 * resolver turn the unit into a factor of seconds, and cutting the product into whole seconds and
 * truncated nanoseconds.
 */
#include "druvo/temporal/parse_unit_duration.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "druvo/text/parse_plain_decimal.hpp"
#include "druvo/text/trim_white_space.hpp"

namespace druvo {

namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

std::optional<Duration> parse_unit_duration(std::string_view text, UnitResolver resolve) {
  const std::string_view t = trim_white_space(text);
  const auto letter = std::find_if(t.begin(), t.end(), is_ascii_letter);
  if (letter == t.end()) return std::nullopt;
  // An exponent never reaches the number: "1e3 s" splits into "1" and "e3 s".
  const auto split = static_cast<std::size_t>(letter - t.begin());

  const std::string_view number_text = trim_white_space(t.substr(0, split));
  double number = 1.0;
  if (!number_text.empty()) {
    const auto read = parse_plain_decimal(number_text);
    if (!read) return std::nullopt;
    number = *read;
  }
  const auto resolved = resolve(trim_white_space(t.substr(split)));
  if (!resolved || resolved->unit != "s") return std::nullopt;

  const double value = number * resolved->factor;
  // Infinity, NaN and negative values must stop here, because the casts to integers below are
  // undefined for values outside the target range.
  if (!std::isfinite(value) || !(value >= 0.0) || value > kTwoTo63) return std::nullopt;
  const double whole = std::floor(value);
  // 2^63 itself does not fit; it saturates.
  const std::int64_t secs = whole >= kTwoTo63 ? INT64_MAX : static_cast<std::int64_t>(whole);
  // Kept below one second even if rounding of the product ever reached it.
  const double fraction_nanos = std::clamp((value - whole) * 1e9, 0.0, 999999999.0);
  return Duration{secs, static_cast<std::uint32_t>(fraction_nanos)};
}

}  // namespace druvo
