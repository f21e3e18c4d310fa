#include "druvo/temporal/iso_week.hpp"

#include "druvo/temporal/calendar.hpp"
#include "druvo/temporal/floor_division.hpp"

namespace druvo {

unsigned iso_weekday(std::int64_t days) {
  // Day numbers come from seconds / 86400, far from the limits.
  return static_cast<unsigned>(floor_mod(days + 3, 7) + 1);
}

IsoYearWeek iso_year_week(std::int64_t secs) {
  const std::int64_t day = floor_div(secs, kSecondsPerDay);
  // A week belongs to the year of its Thursday.
  const std::int64_t thursday = day - std::int64_t{iso_weekday(day)} + 4;
  const std::int64_t year = days_to_civil(thursday).year;
  const std::int64_t week = (thursday - civil_to_days(year, 1, 1)) / 7 + 1;
  return {year, static_cast<unsigned>(week)};
}

}  // namespace druvo
