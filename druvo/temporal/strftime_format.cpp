/*
 * Expands a strftime pattern for one instant. strftime_format first has calendar_fields work out
 * the local date, time, day of year and ISO week, then copies the pattern to the output and hands
 * the character after a '%' to append_directive. That function writes from these fields, except
 * for %s, %z and %Z, which go back to the instant itself. When it returns false, the caller writes
 * both characters unchanged.
 */
#include "druvo/temporal/strftime_format.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "druvo/temporal/calendar.hpp"
#include "druvo/temporal/date_names.hpp"
#include "druvo/temporal/floor_division.hpp"
#include "druvo/temporal/format_instant.hpp"
#include "druvo/temporal/iso_week.hpp"
#include "druvo/text/decimal_text.hpp"

namespace druvo {

namespace {

struct CalendarFields {
  CivilDate date;
  std::int64_t hour;
  std::int64_t minute;
  std::int64_t second;
  std::int64_t day_of_year;  // 1 to 366
  unsigned iso_weekday;      // 1 Monday to 7 Sunday
  IsoYearWeek iso;
};

// Everything here is taken from local seconds, so near midnight the date can differ from the UTC
// one: 23:00 UTC at offset +120 is 01:00 of the next day.
CalendarFields calendar_fields(const Instant& instant) {
  const std::int64_t local = local_seconds(instant);
  const std::int64_t days = floor_div(local, kSecondsPerDay);
  const std::int64_t second_of_day = floor_mod(local, kSecondsPerDay);
  const CivilDate date = days_to_civil(days);
  // The day of the year is the distance from 1 January plus one, so 1 February is 31 + 1 = 32.
  return {date,
          second_of_day / 3600,
          second_of_day % 3600 / 60,
          second_of_day % 60,
          days - civil_to_days(date.year, 1, 1) + 1,
          iso_weekday(days),
          iso_year_week(local)};
}

void append_two(std::string& out, std::int64_t value) {
  append_padded_decimal(out, value, 2);
}

// Whether the offset counts as UTC for %z and %Z.
bool is_utc(const Instant& instant) {
  return !instant.offset || *instant.offset == 0;
}

// False for a character that is no directive.
bool append_directive(std::string& out, char directive, const Instant& instant,
                      const CalendarFields& f) {
  switch (directive) {
    case '%':
      out += '%';
      break;
    case 'n':
      out += '\n';
      break;
    case 't':
      out += '\t';
      break;
    case 'Y':
      append_padded_decimal(out, f.date.year, 4);
      break;
    case 'C':
      // Floor division pairs with the floor remainder in %y, so that %C times 100 plus %y is the
      // year even below zero: year -1 gives -1 and 99.
      append_two(out, floor_div(f.date.year, 100));
      break;
    case 'y':
      append_two(out, floor_mod(f.date.year, 100));
      break;
    case 'G':
      // The year that owns the ISO week, not the calendar year: for 2021-01-01 %G is 2020 while %Y
      // is 2021.
      append_padded_decimal(out, f.iso.year, 4);
      break;
    case 'g':
      append_two(out, floor_mod(f.iso.year, 100));
      break;
    case 'V':
      append_two(out, f.iso.week);
      break;
    case 'm':
      append_two(out, f.date.month);
      break;
    case 'd':
      append_two(out, f.date.day);
      break;
    case 'e':
      append_padded_decimal(out, f.date.day, 2, ' ');
      break;
    case 'j':
      append_padded_decimal(out, f.day_of_year, 3);
      break;
    case 'H':
      append_two(out, f.hour);
      break;
    case 'I':
      // Hours 0 and 12 both read 12, and 13 reads 1.
      append_two(out, f.hour % 12 == 0 ? 12 : f.hour % 12);
      break;
    case 'M':
      append_two(out, f.minute);
      break;
    case 'S':
      append_two(out, f.second);
      break;
    case 'p':
      out += kMeridiemMarkers[f.hour < 12 ? 0 : 1];
      break;
    case 'A':
      out += kWeekdayNames[f.iso_weekday - 1];
      break;
    case 'a':
      out += kWeekdayNames[f.iso_weekday - 1].substr(0, 3);
      break;
    case 'B':
      out += kMonthNames[f.date.month - 1];
      break;
    case 'b':
      out += kMonthNames[f.date.month - 1].substr(0, 3);
      break;
    case 'u':
      append_padded_decimal(out, f.iso_weekday);
      break;
    case 'w':
      // Sunday changes from 7 to 0; Monday to Saturday keep 1 to 6.
      append_padded_decimal(out, f.iso_weekday % 7);
      break;
    case 'F':
      append_padded_decimal(out, f.date.year, 4);
      out += '-';
      append_two(out, f.date.month);
      out += '-';
      append_two(out, f.date.day);
      break;
    case 'D':
      append_two(out, f.date.month);
      out += '/';
      append_two(out, f.date.day);
      out += '/';
      append_two(out, floor_mod(f.date.year, 100));
      break;
    case 'R':
      append_two(out, f.hour);
      out += ':';
      append_two(out, f.minute);
      break;
    case 'T':
      append_two(out, f.hour);
      out += ':';
      append_two(out, f.minute);
      out += ':';
      append_two(out, f.second);
      break;
    case 's':
      // UTC seconds, not moved by the offset, unlike the date and time directives.
      append_padded_decimal(out, instant.secs);
      break;
    case 'z': {
      const int offset = is_utc(instant) ? 0 : *instant.offset;
      const int magnitude = std::abs(offset);
      // The sign comes from the whole offset, since -30 has zero hours and must still give
      // "-0030".
      out += offset < 0 ? '-' : '+';
      append_two(out, magnitude / 60);
      append_two(out, magnitude % 60);
      break;
    }
    case 'Z':
      // Any other offset has no name to write, so %Z then adds nothing and still counts as a
      // directive.
      if (is_utc(instant)) out += "UTC";
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace

std::string strftime_format(std::string_view pattern, const Instant& instant) {
  const CalendarFields fields = calendar_fields(instant);
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 == pattern.size()) {
      out += '%';
      break;
    }
    // Stepping over the directive keeps the second '%' of "%%" from starting a new one.
    const char directive = pattern[++i];
    if (!append_directive(out, directive, instant, fields)) {
      // Not a directive: both characters as written. A multi-byte character's remaining
      // bytes follow as ordinary characters.
      out += '%';
      out += directive;
    }
  }
  return out;
}

}  // namespace druvo
