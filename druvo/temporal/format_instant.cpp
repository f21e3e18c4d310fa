/*
 * Writes an instant in its own offset: local_seconds shifts the UTC seconds, floor division splits
 * them into a day number and a second of the day, and the date, time and zone are written from
 * these.
 */
#include "druvo/temporal/format_instant.hpp"

#include <cstdlib>

#include "druvo/temporal/calendar.hpp"
#include "druvo/temporal/floor_division.hpp"
#include "druvo/text/decimal_text.hpp"

namespace druvo {

std::int64_t local_seconds(const Instant& instant) {
  if (!instant.offset) return instant.secs;
  return saturating_add(instant.secs, std::int64_t{*instant.offset} * 60);
}

std::string format_instant(const Instant& instant) {
  const std::int64_t local = local_seconds(instant);
  // Floor rounding keeps the time non-negative before 1970: local -1 is second 86399 of day -1.
  const std::int64_t second_of_day = floor_mod(local, kSecondsPerDay);
  const CivilDate date = days_to_civil(floor_div(local, kSecondsPerDay));

  std::string out;
  append_padded_decimal(out, date.year, 4);
  out += '-';
  append_unsigned_decimal(out, date.month, 2);
  out += '-';
  append_unsigned_decimal(out, date.day, 2);
  // An offset of 0 still gets its time written, since the zone has to follow one.
  if (!instant.offset && second_of_day == 0 && instant.nanos == 0) return out;

  out += 'T';
  append_padded_decimal(out, second_of_day / 3600, 2);
  out += ':';
  append_padded_decimal(out, second_of_day % 3600 / 60, 2);
  out += ':';
  append_padded_decimal(out, second_of_day % 60, 2);
  append_nanos_fraction(out, instant.nanos);
  if (instant.offset) {
    const int offset = *instant.offset;
    if (offset == 0) {
      out += 'Z';
    } else {
      // The sign is written apart from the digits, so -90 gives "-01:30".
      const int magnitude = std::abs(offset);
      out += offset > 0 ? '+' : '-';
      append_padded_decimal(out, magnitude / 60, 2);
      out += ':';
      append_padded_decimal(out, magnitude % 60, 2);
    }
  }
  return out;
}

}  // namespace druvo
