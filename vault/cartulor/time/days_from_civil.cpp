/*
 * Counts days in 400-year eras of 146097 days, with years that start on 1 March so that a leap day
 * falls at the end of its year.
 */
#include "vault/cartulor/time/days_from_civil.hpp"

#include <limits>

namespace vault::cartulor {
namespace {

// Division in C++ truncates towards zero; for year -1 the era must be -1, not 0, to keep yoe
// within 0 to 399.
__int128 floor_div(__int128 a, __int128 b) {
  const __int128 q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

__int128 days_from_civil_wide(std::int64_t year, unsigned month, unsigned day) {
  const __int128 y = static_cast<__int128>(year) - (month <= 2 ? 1 : 0);
  const __int128 era = floor_div(y, 400);
  const __int128 yoe = y - era * 400;
  const __int128 doy = (153 * ((static_cast<__int128>(month) + 9) % 12) + 2) / 5 + day - 1;
  const __int128 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468
  // gives 0.
  return era * 146097 + doe - 719468;
}

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  const __int128 days = days_from_civil_wide(year, month, day);
  if (days > std::numeric_limits<std::int64_t>::max())
    return std::numeric_limits<std::int64_t>::max();
  if (days < std::numeric_limits<std::int64_t>::min())
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(days);
}

}  // namespace vault::cartulor
