/*
 * Converts between dates and day numbers without loops, through 400-year eras of 146097 days. Both
 * directions share the March-based year and the offset 719468, so they must change together.
 */
#include "druvo/temporal/calendar.hpp"

namespace druvo {

namespace {

using Wide = __int128;

Wide floor_div_wide(Wide value, Wide divisor) {
  const Wide quotient = value / divisor;
  // Division truncates toward zero, so a negative remainder needs one less: -1 / 400 gives 0,
  // corrected to -1, which keeps yoe within 0 to 399.
  return (value % divisor < 0) ? quotient - 1 : quotient;
}

}  // namespace

bool is_leap_year(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

unsigned month_length(std::int64_t year, unsigned month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return is_leap_year(year) ? 29 : 28;
    default:
      return 0;
  }
}

// The era method, counting years from March so that the leap day ends the year. Wide arithmetic
// keeps every 64-bit input free of overflow.
std::int64_t civil_to_days(std::int64_t year, unsigned month, unsigned day) {
  const Wide y = Wide{year} - (month <= 2 ? 1 : 0);
  const Wide era = floor_div_wide(y, 400);
  const Wide yoe = y - era * 400;
  // March is month 0: 1 March gives 2 / 5 + 1 - 1 = 0, and 1 April gives 155 / 5 = 31.
  const Wide doy = (153 * Wide{(month + 9) % 12} + 2) / 5 + Wide{day} - 1;
  const Wide doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const Wide days = era * 146097 + doe - 719468;
  if (days > INT64_MAX) return INT64_MAX;
  if (days < INT64_MIN) return INT64_MIN;
  return static_cast<std::int64_t>(days);
}

CivilDate days_to_civil(std::int64_t days) {
  const Wide z = Wide{days} + 719468;
  const Wide era = floor_div_wide(z, 146097);
  const Wide doe = z - era * 146097;
  // Leap days are taken out before dividing: the era's last day, 146096, gives 145999 / 365 = 399,
  // not 400.
  const Wide yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const Wide doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const Wide mp = (5 * doy + 2) / 153;
  const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  const Wide year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  // |days| / 365 always fits.
  return {static_cast<std::int64_t>(year), month, day};
}

}  // namespace druvo
