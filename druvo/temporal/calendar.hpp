#pragma once
// The proleptic Gregorian calendar with a year 0 (1 BC) and negative years, computed from day
// numbers: day 0 is 1970-01-01. No time-zone database and no locale.

#include <cstdint>

namespace druvo {

struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1 to 12
  unsigned day;    // 1 to 31

  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

inline constexpr std::int64_t kSecondsPerDay = 86400;

bool is_leap_year(std::int64_t year);

// 28 to 31 days; 0 for a month outside 1 to 12.
unsigned month_length(std::int64_t year, unsigned month);

// The day is not checked against the month. Years so far out that the day number leaves the
// signed 64-bit range give its nearest limit.
std::int64_t civil_to_days(std::int64_t year, unsigned month, unsigned day);

// Defined for every day number.
CivilDate days_to_civil(std::int64_t days);

}  // namespace druvo
