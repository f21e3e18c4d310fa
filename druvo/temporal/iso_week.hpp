#pragma once
// ISO 8601 week dates: weeks begin on Monday, and week 1 of a year is the week with that
// year's first Thursday, so 2021-01-01 is in week 53 of 2020.

#include <cstdint>

namespace druvo {

struct IsoYearWeek {
  std::int64_t year;
  unsigned week;  // 1 to 53

  friend bool operator==(const IsoYearWeek&, const IsoYearWeek&) = default;
};

// 1 (Monday) to 7 (Sunday) of a day number; day 0, 1970-01-01, is a Thursday.
unsigned iso_weekday(std::int64_t days);

// The week-numbering year and week of the day that contains the seconds.
IsoYearWeek iso_year_week(std::int64_t secs);

}  // namespace druvo
