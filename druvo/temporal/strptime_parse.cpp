/*
 * Reads a text against a strptime pattern in two stages. strptime_parse walks the pattern and the
 * text side by side, and read_directive stores what the directives find in Fields, where a later
 * directive overwrites an earlier one for the same field. Only when the whole text is used up does
 * assemble check the ranges and combine the fields into UTC seconds. Waiting until then lets the
 * century, the 12-hour value and the AM/PM marker come in whatever order the pattern has.
 */
#include "druvo/temporal/strptime_parse.hpp"

#include <cstddef>
#include <cstdint>

#include "druvo/temporal/calendar.hpp"
#include "druvo/temporal/date_names.hpp"
#include "druvo/temporal/floor_division.hpp"
#include "druvo/temporal/pattern_readers.hpp"
#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {

namespace {

// The representable epoch seconds: 0000-01-01T00:00:00Z up to, not including,
// 10000-01-01T00:00:00Z, counted from year 0.
constexpr std::int64_t kYearZeroToEpoch = 62167219200;
// 25 cycles of 400 years with 146097 days each: 3652425 days of 86400 seconds.
constexpr std::int64_t kYearZeroToYear10000 = 315569520000;

enum class Meridiem { None, Am, Pm };

// The defaults stand for what the pattern leaves out, so "10:30" under "%H:%M" is 1970-01-01 at
// 10:30. The optional members keep "not given" apart from a value of 0.
struct Fields {
  std::int64_t year = 1970;
  std::uint64_t month = 1;
  std::uint64_t day = 1;
  std::uint64_t hour = 0;
  std::uint64_t minute = 0;
  std::uint64_t second = 0;
  std::optional<std::int16_t> offset;
  std::optional<std::uint64_t> hour12;
  Meridiem meridiem = Meridiem::None;
  std::optional<std::int64_t> century;
  std::optional<std::int64_t> epoch;
};

// The white space that the text may hold where the pattern allows it.
bool is_text_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

void skip_text_space(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && is_text_space(text[pos])) ++pos;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// The century changes after 68: 68 gives 2068 and 69 gives 1969.
std::int64_t two_digit_year(std::uint64_t yy) {
  return static_cast<std::int64_t>(yy) + (yy <= 68 ? 2000 : 1900);
}

bool read_into(std::uint64_t& field, std::string_view text, std::size_t& pos, unsigned digits) {
  const auto value = read_digits(text, pos, digits);
  if (!value) return false;
  field = *value;
  return true;
}

// Takes one to four digits and no sign, so "%Y%m" splits "202103" into 2021 and 3.
bool read_year(Fields& f, std::string_view text, std::size_t& pos) {
  const auto value = read_digits(text, pos, 4);
  if (!value) return false;
  f.year = static_cast<std::int64_t>(*value);
  return true;
}

bool read_short_year(Fields& f, std::string_view text, std::size_t& pos) {
  const auto value = read_digits(text, pos, 2);
  if (!value) return false;
  f.year = two_digit_year(*value);
  return true;
}

bool read_epoch(Fields& f, std::string_view text, std::size_t& pos) {
  const bool negative = expect(text, pos, '-');
  const auto magnitude = read_digits(text, pos, 19);
  if (!magnitude) return false;
  constexpr std::uint64_t kMaxMagnitude = std::uint64_t{INT64_MAX};
  // One more is allowed below zero, because the signed 64-bit range reaches down to -2^63. The
  // unsigned subtraction below then yields that value without signed overflow.
  if (*magnitude > kMaxMagnitude + (negative ? 1 : 0)) return false;
  f.epoch =
      negative ? static_cast<std::int64_t>(0 - *magnitude) : static_cast<std::int64_t>(*magnitude);
  return true;
}

bool read_offset(Fields& f, std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return false;
  if (text[pos] == 'Z' || text[pos] == 'z') {
    ++pos;
    f.offset = 0;
    return true;
  }
  if (text[pos] != '+' && text[pos] != '-') return false;
  const bool negative = text[pos] == '-';
  ++pos;
  const auto hours = read_digits(text, pos, 2);
  if (!hours) return false;
  // The colon is optional, so a miss is no failure: "+0530" and "+05:30" both give 330. The
  // minutes are required, and "+05" is refused.
  expect(text, pos, ':');
  const auto minutes = read_digits(text, pos, 2);
  if (!minutes || *hours > 23 || *minutes > 59) return false;
  const auto magnitude = static_cast<std::int16_t>(*hours * 60 + *minutes);
  f.offset = negative ? static_cast<std::int16_t>(-magnitude) : magnitude;
  return true;
}

// False when the directive does not match the text or is no directive.
bool read_directive(Fields& f, char directive, std::string_view text, std::size_t& pos) {
  switch (directive) {
    case '%':
      return expect(text, pos, '%');
    case 'n':
    case 't':
      skip_text_space(text, pos);
      return true;
    case 'Y':
      return read_year(f, text, pos);
    case 'C': {
      const auto value = read_digits(text, pos, 2);
      if (!value) return false;
      f.century = static_cast<std::int64_t>(*value);
      return true;
    }
    case 'y':
      return read_short_year(f, text, pos);
    case 'm':
      return read_into(f.month, text, pos, 2);
    case 'd':
      return read_into(f.day, text, pos, 2);
    case 'e': {
      const auto value = read_digits(text, pos, 2, true);
      if (!value) return false;
      f.day = *value;
      return true;
    }
    case 'H':
      return read_into(f.hour, text, pos, 2);
    case 'I': {
      const auto value = read_digits(text, pos, 2);
      if (!value) return false;
      f.hour12 = *value;
      return true;
    }
    case 'M':
      return read_into(f.minute, text, pos, 2);
    case 'S':
      return read_into(f.second, text, pos, 2);
    case 'p': {
      const auto index = match_name(text, pos, kMeridiemMarkers);
      if (!index) return false;
      f.meridiem = *index == 0 ? Meridiem::Am : Meridiem::Pm;
      return true;
    }
    case 'A':
    case 'a':
      // The weekday is read past but not stored, so it is never compared with the date.
      return match_name(text, pos, kWeekdayNames).has_value();
    case 'B':
    case 'b': {
      const auto index = match_name(text, pos, kMonthNames);
      if (!index) return false;
      f.month = *index + 1;
      return true;
    }
    case 'F':
      // The && chain runs from left to right and stops at the first miss, so each reader starts
      // where the one before it left `pos`.
      return read_year(f, text, pos) && expect(text, pos, '-') &&
             read_into(f.month, text, pos, 2) && expect(text, pos, '-') &&
             read_into(f.day, text, pos, 2);
    case 'D':
      return read_into(f.month, text, pos, 2) && expect(text, pos, '/') &&
             read_into(f.day, text, pos, 2) && expect(text, pos, '/') &&
             read_short_year(f, text, pos);
    case 'R':
      return read_into(f.hour, text, pos, 2) && expect(text, pos, ':') &&
             read_into(f.minute, text, pos, 2);
    case 'T':
      return read_into(f.hour, text, pos, 2) && expect(text, pos, ':') &&
             read_into(f.minute, text, pos, 2) && expect(text, pos, ':') &&
             read_into(f.second, text, pos, 2);
    case 's':
      return read_epoch(f, text, pos);
    case 'z':
      return read_offset(f, text, pos);
    default:
      return false;
  }
}

std::optional<Instant> assemble(const Fields& read) {
  Fields f = read;
  // %s outranks the calendar fields, which are then neither used nor checked. Its seconds are
  // already UTC, so an offset is kept but not subtracted.
  if (f.epoch) {
    // Checked: the seconds may be anywhere in the 64-bit range.
    std::int64_t from_year_zero = 0;
    if (__builtin_add_overflow(*f.epoch, kYearZeroToEpoch, &from_year_zero) || from_year_zero < 0 ||
        from_year_zero >= kYearZeroToYear10000) {
      return std::nullopt;
    }
    return Instant{*f.epoch, 0, f.offset};
  }
  // Applied after all reading, so "%C%y" and "%y%C" agree: century 19 with "21", first stored as
  // 2021, gives 1900 + 21 = 1921.
  if (f.century) f.year = *f.century * 100 + floor_mod(f.year, 100);
  if (f.hour12) {
    const std::uint64_t value = *f.hour12;
    if (value < 1 || value > 12) return std::nullopt;
    switch (f.meridiem) {
      case Meridiem::None:
        f.hour = value;
        break;
      case Meridiem::Pm:
        // 12 PM is noon and stays 12; 1 PM becomes 13.
        f.hour = value < 12 ? value + 12 : 12;
        break;
      case Meridiem::Am:
        // 12 AM is midnight, hour 0; 1 AM stays 1.
        f.hour = value == 12 ? 0 : value;
        break;
    }
  }
  // The readers limit only the number of digits, so a month of 13 gets as far as this check. A
  // second of 60 is accepted and carries into the next minute.
  if (f.month < 1 || f.month > 12 || f.day < 1 ||
      f.day > month_length(f.year, static_cast<unsigned>(f.month)) || f.hour > 23 ||
      f.minute > 59 || f.second > 60) {
    return std::nullopt;
  }
  // Years 0 to 9999 keep every term far from the 64-bit limits.
  const std::int64_t secs =
      civil_to_days(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) *
          kSecondsPerDay +
      static_cast<std::int64_t>(f.hour * 3600 + f.minute * 60 + f.second) -
      std::int64_t{f.offset.value_or(0)} * 60;
  return Instant{secs, 0, f.offset};
}

}  // namespace

std::optional<Instant> strptime_parse(std::string_view text, std::string_view pattern) {
  Fields fields;
  std::size_t pos = 0;
  for (std::size_t p = 0; p < pattern.size();) {
    const auto step = platform::unicode::decode_code_point(pattern, p);
    // Unicode white space in the pattern matches any run of ASCII white space in the text, an
    // empty one included.
    if (step.valid && platform::unicode::is_white_space(step.code_point)) {
      skip_text_space(text, pos);
      p += step.length;
      continue;
    }
    if (pattern[p] == '%') {
      if (p + 1 == pattern.size()) return std::nullopt;
      if (!read_directive(fields, pattern[p + 1], text, pos)) return std::nullopt;
      p += 2;
      continue;
    }
    // A literal character, all of its bytes, exactly.
    if (text.substr(pos, step.length) != pattern.substr(p, step.length)) return std::nullopt;
    pos += step.length;
    p += step.length;
  }
  // White space left at the end of the text is skipped, but anything else there is a failure. At
  // the start it needs white space, %n or %t in the pattern.
  skip_text_space(text, pos);
  if (pos != text.size()) return std::nullopt;
  return assemble(fields);
}

}  // namespace druvo
