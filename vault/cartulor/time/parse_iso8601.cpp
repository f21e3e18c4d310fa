/*
 * Reads a date or date-time into nanoseconds since the epoch. The text is taken apart from the
 * right: first the zone, then the time after "T", then the date. The helpers answer nullopt for
 * text they refuse, and parse_iso8601 alone turns that into an error naming the whole input. Sums
 * are made in 128 bits and clamped once, at the end.
 */
#include "vault/cartulor/time/parse_iso8601.hpp"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "vault/cartulor/time/days_from_civil.hpp"

namespace vault::cartulor {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text) {
  // Without this an empty piece, as in "2024--01" or "12:", would pass as a field of value 0.
  if (text.empty()) return false;
  for (const char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// One or more digits after an optional "+", as a value up to the signed 64-bit maximum. A field
// written with "-" is refused rather than counted backwards.
std::optional<std::int64_t> field(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (!all_digits(text)) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    const int digit = c - '0';
    // Tested before the multiplication, because signed overflow is undefined. After
    // 922337203685477580 a digit 7 still fits and an 8 is refused.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Keeps empty pieces, so callers can rely on the count: one more than the separators. The pieces
// are views into the caller's text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

// "+hh", "+hhmm" or "+hh:mm" (or with "-"), as signed seconds east of UTC.
std::optional<std::int64_t> zone_offset(std::string_view zone) {
  // The caller cuts the zone at a sign it has found, so there is a first character to read.
  const bool negative = zone[0] == '-';
  zone.remove_prefix(1);
  std::string_view hours;
  std::string_view minutes = "00";
  if (zone.size() == 2) {
    hours = zone;
  } else if (zone.size() == 4) {
    hours = zone.substr(0, 2);
    minutes = zone.substr(2);
  } else if (zone.size() == 5 && zone[2] == ':') {
    hours = zone.substr(0, 2);
    minutes = zone.substr(3);
  } else {
    return std::nullopt;
  }
  // Both parts are two characters long here, so the indexing below stays in range. "+5:30" has the
  // length of "+hhmm" but fails here, as its hours would be "5:".
  if (!all_digits(hours) || !all_digits(minutes)) return std::nullopt;
  const int h = (hours[0] - '0') * 10 + (hours[1] - '0');
  const int m = (minutes[0] - '0') * 10 + (minutes[1] - '0');
  if (h > 23 || m > 59) return std::nullopt;
  const std::int64_t seconds = h * 3600 + m * 60;
  // "-0530" gives 5 * 3600 + 30 * 60 = 19800, returned as -19800.
  return negative ? -seconds : seconds;
}

struct TimeOfDay {
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
  std::int64_t nanos = 0;
};

std::optional<TimeOfDay> time_of_day(std::string_view text) {
  if (text.empty()) return std::nullopt;
  TimeOfDay time;
  const auto dot = text.find('.');
  if (dot != std::string_view::npos) {
    const std::string_view fraction = text.substr(dot + 1);
    if (fraction.size() > 9 || !all_digits(fraction)) return std::nullopt;
    // Pads the fraction on the right to nine digits, so ".5" becomes 500000000 and ".000000001"
    // becomes 1.
    for (std::size_t i = 0; i < 9; ++i) {
      time.nanos = time.nanos * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    text = text.substr(0, dot);
  }
  const auto pieces = split(text, ':');
  if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
  const auto hour = field(pieces[0]);
  const auto minute = field(pieces[1]);
  // Without seconds a fraction still counts as part of a second: "10:30.5" is half a second after
  // 10:30.
  const auto second = pieces.size() == 3 ? field(pieces[2]) : std::optional<std::int64_t>(0);
  // Second 60 is let through for leap seconds and simply added, so 23:59:60 is the same instant as
  // 00:00:00 of the next day. Hour 24 is refused.
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  time.hour = *hour;
  time.minute = *minute;
  time.second = *second;
  return time;
}

std::int64_t clamp_to_int64(__int128 value) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  if (value > kMax) return kMax;
  if (value < kMin) return kMin;
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> parse(std::string_view text) {
  for (const char c : text) {
    // char may be signed, so without the cast a byte of 0x80 or more could compare as negative and
    // slip through.
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  }
  std::int64_t offset = 0;
  std::string_view rest = text;
  if (rest.ends_with('Z')) {
    rest.remove_suffix(1);
  } else if (rest.size() > 10) {
    // Signs before byte 10 belong to the date; the last one after it starts the zone.
    const auto sign = rest.find_last_of("+-");
    // In "12024-01-02" the last sign is at 8 and stays with the date; in "2024-01-02T03:04-05:00"
    // it is at 16 and starts the zone.
    if (sign != std::string_view::npos && sign >= 10) {
      const auto zone = zone_offset(rest.substr(sign));
      if (!zone) return std::nullopt;
      offset = *zone;
      rest = rest.substr(0, sign);
    }
  }
  const auto t = rest.find('T');
  const std::string_view date = rest.substr(0, t);
  TimeOfDay time;
  // A date alone means midnight, but a "T" with nothing after it is refused by time_of_day.
  if (t != std::string_view::npos) {
    const auto parsed = time_of_day(rest.substr(t + 1));
    if (!parsed) return std::nullopt;
    time = *parsed;
  }
  const auto pieces = split(date, '-');
  // A leading "-" on the year makes a fourth, empty piece, so negative years end here.
  if (pieces.size() != 3) return std::nullopt;
  const auto year = field(pieces[0]);
  const auto month = field(pieces[1]);
  const auto day = field(pieces[2]);
  // The ranges make the casts to unsigned below lossless. The day is not held to its month:
  // 2023-02-31 becomes 3 March 2023.
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
    return std::nullopt;
  }
  const __int128 days =
      days_from_civil_wide(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  const __int128 seconds = days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
  // A zone east of UTC is ahead of it, so its offset is taken away: 1970-01-01T01:00+01:00 gives
  // 3600 - 3600 = 0. Dates past the year 2262 clamp to the maximum.
  return clamp_to_int64((seconds - offset) * 1'000'000'000 + time.nanos);
}

}  // namespace

std::expected<std::int64_t, VaultError> parse_iso8601(std::string_view text) {
  if (const auto instant = parse(text)) return *instant;
  return std::unexpected(
      VaultError::malformed("not an ISO-8601 date or date-time: " + std::string(text)));
}

}  // namespace vault::cartulor
