/*
 * Turns an unsigned decimal text into nanoseconds in integer arithmetic, scaling the whole and
 * fractional parts separately before adding them.
 */
#include "druvo/temporal/decimal_to_nanos.hpp"

#include <cstddef>

namespace druvo {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<__int128> decimal_to_nanos(std::string_view number, std::uint64_t unit_nanos) {
  const std::size_t point = number.find('.');
  const std::string_view integer = number.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
  // "5." and ".5" pass, the absent side counting as zero.
  if (integer.empty() && fraction.empty()) return std::nullopt;

  const __int128 unit = unit_nanos;
  __int128 whole = 0;
  for (char c : integer) {
    if (!is_digit(c)) return std::nullopt;
    if (__builtin_mul_overflow(whole, 10, &whole) ||
        __builtin_add_overflow(whole, c - '0', &whole)) {
      return std::nullopt;
    }
  }
  __int128 total = 0;
  if (__builtin_mul_overflow(whole, unit, &total)) return std::nullopt;

  __int128 digits = 0;
  __int128 scale = 1;
  std::size_t count = 0;
  for (char c : fraction) {
    if (!is_digit(c)) return std::nullopt;
    // Later digits are still checked but dropped, which keeps digits and scale within 10^18.
    if (count < 18) {
      digits = digits * 10 + (c - '0');
      scale *= 10;
      ++count;
    }
  }
  __int128 part = 0;
  // Multiplying before dividing keeps the precision: "1.5" with unit 60 gives 60 + 300 / 10 = 90.
  if (__builtin_mul_overflow(digits, unit, &part) ||
      __builtin_add_overflow(total, part / scale, &total)) {
    return std::nullopt;
  }
  return total;
}

}  // namespace druvo
