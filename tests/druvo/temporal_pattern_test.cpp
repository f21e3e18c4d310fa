/*
 * Checks pattern-driven formatting and parsing of instants, with the ISO week calculation and the
 * small text readers tested separately. Formatting starts from instants built by the ISO parser,
 * and parsed results are compared through the ISO formatter, so both directions rest on the plain
 * timestamp code. The two sides treat bad patterns differently: the formatter copies an unknown
 * directive to the output, whereas the parser refuses it. Fields absent from a parse pattern fall
 * back to midnight on 1970-01-01.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/temporal/date_names.hpp"
#include "druvo/temporal/format_instant.hpp"
#include "druvo/temporal/iso_week.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "druvo/temporal/pattern_readers.hpp"
#include "druvo/temporal/strftime_format.hpp"
#include "druvo/temporal/strptime_parse.hpp"

namespace druvo {
namespace {

// Throwing on a mistyped table entry makes GoogleTest report a failure in that test instead of
// dereferencing an empty optional.
Instant instant(std::string_view text) {
  const auto parsed = parse_instant(text);
  if (!parsed) throw std::invalid_argument(std::string(text));
  return *parsed;
}

struct FormatCase {
  std::string_view instant;
  std::string_view pattern;
  std::string_view text;
};

// Century and short year use floored division, so year -5 splits into century -1 and year 95, as
// -100 + 95 = -5. %G, %g and %V follow the ISO week, which can belong to a neighbouring year:
// 2021-01-01 prints as 2020-W53. %Z prints UTC for a zero or missing offset and nothing for
// others.
TEST(StrftimeFormat, WritesEveryDirective) {
  const FormatCase cases[] = {
      {"2024-03-05T07:08:09Z", "%Y-%m-%dT%H:%M:%S", "2024-03-05T07:08:09"},
      {"2024-03-05T07:08:09Z", "%a %b %e %I:%M %p", "Tue Mar  5 07:08 AM"},
      {"2024-03-05T07:08:09Z", "%j %u %w %G-W%V", "065 2 2 2024-W10"},
      {"2024-03-05T07:08:09Z", "%A %B %C %y %g", "Tuesday March 20 24 24"},
      {"2024-03-05T07:08:09Z", "%F|%D|%R|%T|%s", "2024-03-05|03/05/24|07:08|07:08:09|1709622489"},
      {"2024-03-05T07:08:09Z", "%z %Z", "+0000 UTC"},
      {"2024-03-05T07:08:09", "%z %Z", "+0000 UTC"},
      // Local fields in the instant's own offset; %s stays UTC.
      {"2024-03-05T09:08:09+02:00", "%H %z [%Z] %s", "09 +0200 [] 1709622489"},
      {"2024-03-05T01:38:09-05:30", "%H:%M %z", "01:38 -0530"},
      {"2024-03-05T19:08:09Z", "%I %p", "07 PM"},
      {"2024-03-05T00:08:09Z", "%I %p", "12 AM"},
      {"2024-03-05T12:08:09Z", "%I %p", "12 PM"},
      {"2024-03-10T00:00:00Z", "%u %w %a", "7 0 Sun"},
      {"2024-12-31T00:00:00Z", "%j", "366"},
      {"-005-06-01", "%Y %C %y", "-005 -1 95"},
      {"0005-06-01", "%Y %C %y", "0005 00 05"},
      {"2024-01-01", "%Q%", "%Q%"},
      {"2024-01-01", "100%%", "100%"},
      {"2024-01-01", "%n%t%f%k%c%x%X%E%O", "\n\t%f%k%c%x%X%E%O"},
      {"2024-01-01", "d\xC3\xA9j\xC3\xA0 %\xC3\xA9", "d\xC3\xA9j\xC3\xA0 %\xC3\xA9"},
      {"2024-01-01", "", ""},
      {"2021-01-01", "%G-W%V-%u %g", "2020-W53-5 20"},
      {"2024-12-30", "%G-W%V-%u", "2025-W01-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.instant) + " " + std::string(c.pattern));
    EXPECT_EQ(strftime_format(c.pattern, instant(c.instant)), c.text);
  }
  // Built directly because the ISO parser refuses a five-digit year.
  EXPECT_EQ(strftime_format("%Y", Instant{327403382400, 0, std::nullopt}), "12345");
  // Extreme instants still have every field.
  EXPECT_FALSE(strftime_format("%Y%C%y%G%g%V%j%A%B%s%z", Instant{INT64_MIN, 0, -1439}).empty());
  EXPECT_FALSE(strftime_format("%Y%C%y%G%g%V%j%A%B%s%z", Instant{INT64_MAX, 0, 1439}).empty());
}

// A week belongs to the year that holds its Thursday. 2024-12-30 is a Monday whose Thursday is
// 2025-01-02, giving week 1 of 2025; 2021-01-01 is a Friday whose Thursday is 2020-12-31, giving
// week 53 of 2020.
TEST(IsoYearWeek, FollowsTheThursdayRule) {
  struct Case {
    std::string_view date;
    IsoYearWeek week;
  };
  const Case cases[] = {
      {"2021-01-01", {2020, 53}}, {"2024-12-30", {2025, 1}},  {"2020-12-31", {2020, 53}},
      {"2026-01-01", {2026, 1}},  {"2015-12-31", {2015, 53}}, {"2016-01-03", {2015, 53}},
      {"2016-01-04", {2016, 1}},  {"1970-01-01", {1970, 1}},  {"1969-12-29", {1970, 1}},
      {"0000-01-01", {-1, 52}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date));
    EXPECT_EQ(iso_year_week(instant(c.date).secs), c.week);
    // Every second of the day is in the same week.
    EXPECT_EQ(iso_year_week(instant(c.date).secs + 86399), c.week);
  }
}

// The text comes before the pattern, matching strptime_parse, while strftime_format takes the
// pattern first. Refused rows leave the instant empty, so only the accepting test may dereference
// it.
struct ParseCase {
  std::string_view text;
  std::string_view pattern;
  std::optional<std::string_view> instant;  // as format_instant writes it
};

// Fields are gathered first and combined at the end, so order does not matter: "%C %y" and "%y %C"
// both give 2024. A lone %C of 20 keeps the default 70 and gives 2070; a lone %y maps 69 to 1969
// and 68 to 2068. %p acts only together with %I, and that pair wins over %H, so "5 13 PM" is
// 17:00. Weekday names are read but not compared with the date: the row saying Friday is a
// Tuesday.
TEST(StrptimeParse, ReadsFieldsAndDefaults) {
  const ParseCase cases[] = {
      {"5/3/2024", "%d/%m/%Y", "2024-03-05"},
      {"2024-03-05T07:08:09", "%Y-%m-%dT%H:%M:%S", "2024-03-05T07:08:09"},
      {"23:59:60", "%T", "1970-01-02"},
      {"12 AM", "%I %p", "1970-01-01"},
      {"12 pm", "%I %p", "1970-01-01T12:00:00"},
      {"1 PM", "%I %p", "1970-01-01T13:00:00"},
      {"11 am", "%I %p", "1970-01-01T11:00:00"},
      {"7", "%I", "1970-01-01T07:00:00"},
      {"PM", "%p", "1970-01-01"},
      {"09 PM", "%H %p", "1970-01-01T09:00:00"},
      {"5 13 PM", "%I %H %p", "1970-01-01T17:00:00"},
      {"sep 5", "%b %d", "1970-09-05"},
      {"MAR 5", "%b %d", "1970-03-05"},
      {"March5", "%B%d", "1970-03-05"},
      {"Marchx", "%bx", "1970-03-01"},
      {"Friday 2024-03-05", "%A %Y-%m-%d", "2024-03-05"},
      {"tue, 05", "%a, %d", "1970-01-05"},
      {"2024-03-05 +05:30", "%F %z", "2024-03-05T00:00:00+05:30"},
      {"2024-03-05 +0530", "%F %z", "2024-03-05T00:00:00+05:30"},
      {"2024-03-05 Z", "%F %z", "2024-03-05T00:00:00Z"},
      {"2024-03-05 -01:00", "%F %z", "2024-03-05T00:00:00-01:00"},
      {"-1", "%s", "1969-12-31T23:59:59"},
      {"0 +02:00", "%s %z", "1970-01-01T02:00:00+02:00"},
      {"253402300799", "%s", "9999-12-31T23:59:59"},
      {"-62167219200", "%s", "0000-01-01"},
      {"20", "%C", "2070-01-01"},
      {"20 24", "%C %y", "2024-01-01"},
      {"24 20", "%y %C", "2024-01-01"},
      {"69", "%y", "1969-01-01"},
      {"68", "%y", "2068-01-01"},
      {"03/05/99", "%D", "1999-03-05"},
      {"24", "%Y", "0024-01-01"},
      {"20240305", "%Y%m%d", "2024-03-05"},
      {"2024-03-05 1999", "%F %Y", "1999-03-05"},
      {" 5", "%e", "1970-01-05"},
      {"15", "%e", "1970-01-15"},
      {"100%", "100%%", "1970-01-01"},
      {"10:30", "%R", "1970-01-01T10:30:00"},
      {"  2024", " %Y", "2024-01-01"},
      {"\t2024", "%n%Y", "2024-01-01"},
      {"2024 \t\n", "%Y", "2024-01-01"},
      {"2024   03", "%Y\u3000%m", "2024-03-01"},
      {"2024-03", "%Y %t-%m", "2024-03-01"},
      {"d\xC3\xA9j\xC3\xA0 2024", "d\xC3\xA9j\xC3\xA0 %Y", "2024-01-01"},
      {"", "", "1970-01-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + std::string(c.pattern));
    const auto parsed = strptime_parse(c.text, c.pattern);
    EXPECT_TRUE(parsed.has_value());
    if (!parsed.has_value()) continue;
    EXPECT_EQ(parsed->nanos, 0u);
    // Comparing printed text checks the seconds and the offset together, including whether an
    // offset was present.
    EXPECT_EQ(format_instant(*parsed), *c.instant);
  }
}

// %s is limited to years 0000 to 9999, so its bounds are one second outside the accepted rows
// above. Text left over after the pattern is refused unless it is blank: %Y takes four digits of
// "20245" and the 5 remains. %z needs minutes, so "+05" fails here although the ISO parser accepts
// an hour-only offset.
TEST(StrptimeParse, RefusesMismatchesAndOutOfRangeValues) {
  const ParseCase cases[] = {
      {"2024-02-30", "%Y-%m-%d", {}},
      {"25:00", "%H:%M", {}},
      {"10:60", "%H:%M", {}},
      {"00:00:61", "%T", {}},
      {"13", "%I", {}},
      {"0", "%I", {}},
      {"13 PM", "%I %p", {}},
      {"2024-13-01", "%F", {}},
      {"+05", "%z", {}},
      {"+24:00", "%z", {}},
      {"+05:60", "%z", {}},
      {"05:30", "%z", {}},
      {"", "%z", {}},
      {"253402300800", "%s", {}},
      {"-62167219201", "%s", {}},
      {"9223372036854775807", "%s", {}},
      {"-9223372036854775808", "%s", {}},
      {"9223372036854775808", "%s", {}},
      {"99999999999999999999", "%s", {}},
      {"--1", "%s", {}},
      {"  5", "%e", {}},
      {" 2024", "%Y", {}},
      {"2024x", "%Y", {}},
      {"20245", "%Y", {}},
      {"2024", "%Y%", {}},
      {"2024", "%Q", {}},
      {"2024", "%\xC3\xA9", {}},
      {"x", "%Y", {}},
      {"2024/03", "%Y-%m", {}},
      {"abc", "abd", {}},
      {"Smarch 5", "%b %d", {}},
      {"a", "%A", {}},
      {"2024-03-05", "%Y-%m-%d%H", {}},
      {"2024-03-05", "%Y-%m-%d %H", {}},
      {"d\xC3\xA9j\xC3\xA0", "d\xC3\xA9ja", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + std::string(c.pattern));
    EXPECT_FALSE(strptime_parse(c.text, c.pattern).has_value());
  }
}

// %s already names a UTC moment, so the offset is stored without shifting it. Without %s the
// fields are local time: midnight at +05:30 is 330 * 60 = 19800 seconds before the epoch.
TEST(StrptimeParse, EpochSecondsIgnoreDateFieldsAndKeepTheOffset) {
  const auto parsed = strptime_parse("2024-03-05 0 +02:00", "%F %s %z");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->secs, 0);
  EXPECT_EQ(parsed->offset, std::optional<std::int16_t>{120});
  const auto offset = strptime_parse("+05:30", "%z");
  ASSERT_TRUE(offset.has_value());
  EXPECT_EQ(offset->offset, std::optional<std::int16_t>{330});
  EXPECT_EQ(offset->secs, -330 * 60);
}

// Both readers take the position by reference and move it past what they consumed, so callers can
// chain them along one text.
TEST(PatternReaders, MatchNameAndReadDigits) {
  struct NameCase {
    std::string_view text;
    std::size_t start;
    std::optional<std::size_t> index;
    std::size_t end;
  };
  // A full name is preferred over its three-letter form, so "marchx" ends at 5. When the full name
  // does not match, the short one still can: "Septembe" gives index 8 and ends at 3, leaving the
  // rest for the caller. Indexes start at 0 for January.
  const NameCase names[] = {
      {"March", 0, 2, 5}, {"MAR", 0, 2, 3}, {"marchx", 0, 2, 5}, {"Mayday", 0, 4, 3},
      {"xJun", 1, 5, 4},  {"Ju", 0, {}, 0}, {"", 0, {}, 0},      {"Septembe", 0, 8, 3},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(std::string(c.text));
    std::size_t pos = c.start;
    const auto index = match_name(c.text, pos, kMonthNames);
    EXPECT_EQ(index, c.index);
    // The end column has meaning only for a match; rows without one just hold a placeholder 0.
    if (index) {
      EXPECT_EQ(pos, c.end);
    }
  }
  struct DigitCase {
    std::string_view text;
    unsigned max;
    bool blank;
    std::optional<std::uint64_t> value;
    std::size_t end;
  };
  // Reading stops at the digit limit or the first non-digit, which is how adjacent fields such as
  // 20240305 are split. Nineteen nines still fit in an unsigned 64-bit integer, but the twentieth
  // digit in that row would overflow it. With the blank flag set one leading space is allowed, not
  // two.
  const DigitCase digits[] = {
      {"20240305", 4, false, 2024, 4},
      {"5x", 2, false, 5, 1},
      {" 5", 2, true, 5, 2},
      {" 5", 2, false, {}, 0},
      {"  5", 2, true, {}, 0},
      {"", 2, false, {}, 0},
      {"99999999999999999999", 19, false, 9999999999999999999ull, 19},
  };
  for (const auto& c : digits) {
    SCOPED_TRACE(std::string(c.text));
    std::size_t pos = 0;
    const auto value = read_digits(c.text, pos, c.max, c.blank);
    EXPECT_EQ(value, c.value);
    if (value) {
      EXPECT_EQ(pos, c.end);
    }
  }
}

}  // namespace
}  // namespace druvo
