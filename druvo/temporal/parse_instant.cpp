/*
 * Reads an ISO 8601 date, time and zone at fixed positions and turns them into UTC seconds.
 * parse_instant checks the separators by index, has read_year and fixed_digits read the numbers
 * between them, and checks the ranges before civil_to_days gets the date. Whatever follows the
 * last time part goes to read_zone, which must accept all of it, so stray text at the end makes
 * the whole instant absent.
 */
#include "druvo/temporal/parse_instant.hpp"

#include <cstddef>
#include <cstdint>

#include "druvo/temporal/calendar.hpp"
#include "druvo/text/trim_white_space.hpp"

namespace druvo {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Exactly `count` decimal digits at `pos`; no sign.
std::optional<unsigned> fixed_digits(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!is_digit(text[i])) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

// Reads text[0] unchecked, which the caller's length check allows. A sign takes the place of the
// first digit, so "-005" is -5 and the month still starts at index 5.
std::optional<std::int64_t> read_year(std::string_view text) {
  if (text[0] == '+' || text[0] == '-') {
    const auto digits = fixed_digits(text, 1, 3);
    if (!digits) return std::nullopt;
    return text[0] == '-' ? -std::int64_t{*digits} : std::int64_t{*digits};
  }
  const auto digits = fixed_digits(text, 0, 4);
  if (!digits) return std::nullopt;
  return std::int64_t{*digits};
}

// The zone: nothing (absent), "Z" or "z" (0), or a sign with HH, HHMM or HH:MM. False when
// the text is no zone.
bool read_zone(std::string_view zone, std::optional<std::int16_t>& offset) {
  offset.reset();
  if (zone.empty()) return true;
  if (zone == "Z" || zone == "z") {
    offset = 0;
    return true;
  }
  if (zone[0] != '+' && zone[0] != '-') return false;
  const std::optional<unsigned> hours = fixed_digits(zone, 1, 2);
  std::optional<unsigned> minutes;
  // The length decides the form: "+02" has 3 characters, "+0230" has 5 and "+02:30" has 6, the
  // last two giving 150.
  switch (zone.size()) {
    case 3:
      minutes = 0;
      break;
    case 5:
      minutes = fixed_digits(zone, 3, 2);
      break;
    case 6:
      if (zone[3] == ':') minutes = fixed_digits(zone, 4, 2);
      break;
    default:
      return false;
  }
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return false;
  const int magnitude = static_cast<int>(*hours * 60 + *minutes);
  offset = static_cast<std::int16_t>(zone[0] == '-' ? -magnitude : magnitude);
  return true;
}

}  // namespace

std::optional<Instant> parse_instant(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  const auto year = read_year(t);
  const auto month = fixed_digits(t, 5, 2);
  const auto day = fixed_digits(t, 8, 2);
  if (!year || !month || !day || *month < 1 || *month > 12) return std::nullopt;
  if (*day < 1 || *day > month_length(*year, *month)) return std::nullopt;
  const std::int64_t midnight = civil_to_days(*year, *month, *day) * kSecondsPerDay;
  if (t.size() == 10) return Instant{midnight, 0, std::nullopt};

  if (t[10] != ' ' && t[10] != 'T') return std::nullopt;
  const std::string_view r = t.substr(11);
  if (r.size() < 5 || r[2] != ':') return std::nullopt;
  const auto hour = fixed_digits(r, 0, 2);
  const auto minute = fixed_digits(r, 3, 2);
  if (!hour || !minute || *hour >= 24 || *minute >= 60) return std::nullopt;

  unsigned second = 0;
  std::uint32_t nanos = 0;
  std::size_t pos = 5;
  // An incomplete second such as in "12:30:5" skips this block and fails in read_zone, because ':'
  // starts no zone.
  if (r.size() >= 8 && r[5] == ':') {
    const auto read = fixed_digits(r, 6, 2);
    // 60 is let through for leap seconds, and 23:59:60 comes out as the next midnight.
    if (!read || *read > 60) return std::nullopt;
    second = *read;
    pos = 8;
    if (pos < r.size() && r[pos] == '.') {
      ++pos;
      if (pos >= r.size() || !is_digit(r[pos])) return std::nullopt;
      std::size_t digits = 0;
      for (; pos < r.size() && is_digit(r[pos]); ++pos, ++digits) {
        if (digits < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(r[pos] - '0');
      }
      // Scales a short fraction up: ".5" leaves nanos at 5 and digits at 1, and eight more steps
      // give 500000000.
      for (; digits < 9; ++digits) nanos *= 10;
    }
  }

  std::optional<std::int16_t> offset;
  if (!read_zone(r.substr(pos), offset)) return std::nullopt;
  // Local time east of UTC is ahead, so the offset is subtracted below: 12:00+02:00 is 10:00 UTC.
  // Without a zone the time counts as UTC.
  const std::int64_t offset_minutes = offset.value_or(0);
  // Years -999 to 9999 keep every term far from the 64-bit limits.
  const std::int64_t secs = midnight + std::int64_t{*hour} * 3600 + std::int64_t{*minute} * 60 +
                            second - offset_minutes * 60;
  return Instant{secs, nanos, offset};
}

}  // namespace druvo
