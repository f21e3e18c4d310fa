/*
 * Holds fixed tables that compare four functions with reference results: strftime_format and
 * format_instant turn an Instant into text, parse_instant and strptime_parse turn text into an
 * Instant. Each test walks its own table, names the row in a trace and checks one call.
 * Throughout, secs is the UTC time and the offset only shifts what is shown or read, so local time
 * is secs plus offset times 60. New rows must stay within the inputs on which both sides agree, as
 * listed in the comment further down.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/temporal/format_instant.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "druvo/temporal/strftime_format.hpp"
#include "druvo/temporal/strptime_parse.hpp"

// Expected values produced by Python 3.11 (datetime, and time.strftime through glibc) with
// generate_temporal_crosscheck.py beside this file, for the inputs on which the semantics
// agree. Where they differ on purpose, no Python value is used:
//   - years: datetime has no year 0 or negative years, and glibc pads neither %Y nor %G to
//     four digits (year 5 is "5"; ours is "0005");
//   - zones: datetime writes "+00:00" where ours is "Z", leaves %z empty and %Z empty for a
//     naive time (ours: "+0000", "UTC"), and names a fixed offset "UTC+02:00" in %Z (ours:
//     empty); glibc's %s reads local fields as UTC (ours: the UTC seconds of the instant);
//   - isoformat always writes the time and six fraction digits; ours leaves out a zoneless
//     midnight and trailing zeros;
//   - fromisoformat also takes "2024-06-01T12", "20240601", a lower-case 't' and refuses a
//     leap second 23:59:60, all the other way round here;
//   - strptime defaults the year to 1900 (ours 1970), reads %Y as exactly four digits (ours one
//     to four) and refuses trailing white space (ours accepts it).

namespace druvo {
namespace {

// Runs the same groups of patterns over moments chosen for their edges: the epoch, one second
// before it, a leap day, year ends and far years. ISO week years may differ from calendar years in
// both directions: 1969-12-31 prints 1970-W01 and 2005-01-01 prints 2004-W53. Rows without an
// offset use %s and rows with one use %z, because the other combination is where the two sides
// differ.
TEST(TemporalCrossCheck, StrftimeAgreesWithGlibc) {
  const struct {
    // Seconds since 1970-01-01 in UTC, negative for earlier moments: -1 is 23:59:59 on the last
    // day of 1969.
    std::int64_t secs;
    // Minutes east of UTC, so 120 prints as +0200 and -330 as -0530. With nullopt the fields are
    // plain UTC.
    std::optional<std::int16_t> offset;
    std::string_view pattern;
    // The output to the last character. Padding matters: %e fills with a blank, hence two blanks
    // before a one-digit day, while %j fills with zeros to three places. An unknown conversion
    // such as %Q is copied with its percent sign.
    std::string_view text;
  } cases[] = {
      {0, std::nullopt, "%Y-%m-%dT%H:%M:%S", "1970-01-01T00:00:00"},
      {0, std::nullopt, "%a %A %b %B %e %j", "Thu Thursday Jan January  1 001"},
      {0, std::nullopt, "%I %p %u %w", "12 AM 4 4"},
      {0, std::nullopt, "%G-W%V %g %C %y", "1970-W01 70 19 70"},
      {0, std::nullopt, "%F %D %R %T", "1970-01-01 01/01/70 00:00 00:00:00"},
      {0, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {0, std::nullopt, "%s", "0"},
      {951782400, std::nullopt, "%Y-%m-%dT%H:%M:%S", "2000-02-29T00:00:00"},
      {951782400, std::nullopt, "%a %A %b %B %e %j", "Tue Tuesday Feb February 29 060"},
      {951782400, std::nullopt, "%I %p %u %w", "12 AM 2 2"},
      {951782400, std::nullopt, "%G-W%V %g %C %y", "2000-W09 00 20 00"},
      {951782400, std::nullopt, "%F %D %R %T", "2000-02-29 02/29/00 00:00 00:00:00"},
      {951782400, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {951782400, std::nullopt, "%s", "951782400"},
      {1709622489, std::nullopt, "%Y-%m-%dT%H:%M:%S", "2024-03-05T07:08:09"},
      {1709622489, std::nullopt, "%a %A %b %B %e %j", "Tue Tuesday Mar March  5 065"},
      {1709622489, std::nullopt, "%I %p %u %w", "07 AM 2 2"},
      {1709622489, std::nullopt, "%G-W%V %g %C %y", "2024-W10 24 20 24"},
      {1709622489, std::nullopt, "%F %D %R %T", "2024-03-05 03/05/24 07:08 07:08:09"},
      {1709622489, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1709622489, std::nullopt, "%s", "1709622489"},
      {1735689599, std::nullopt, "%Y-%m-%dT%H:%M:%S", "2024-12-31T23:59:59"},
      {1735689599, std::nullopt, "%a %A %b %B %e %j", "Tue Tuesday Dec December 31 366"},
      {1735689599, std::nullopt, "%I %p %u %w", "11 PM 2 2"},
      {1735689599, std::nullopt, "%G-W%V %g %C %y", "2025-W01 25 20 24"},
      {1735689599, std::nullopt, "%F %D %R %T", "2024-12-31 12/31/24 23:59 23:59:59"},
      {1735689599, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1735689599, std::nullopt, "%s", "1735689599"},
      {1609459200, std::nullopt, "%Y-%m-%dT%H:%M:%S", "2021-01-01T00:00:00"},
      {1609459200, std::nullopt, "%a %A %b %B %e %j", "Fri Friday Jan January  1 001"},
      {1609459200, std::nullopt, "%I %p %u %w", "12 AM 5 5"},
      {1609459200, std::nullopt, "%G-W%V %g %C %y", "2020-W53 20 20 21"},
      {1609459200, std::nullopt, "%F %D %R %T", "2021-01-01 01/01/21 00:00 00:00:00"},
      {1609459200, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1609459200, std::nullopt, "%s", "1609459200"},
      {-1, std::nullopt, "%Y-%m-%dT%H:%M:%S", "1969-12-31T23:59:59"},
      {-1, std::nullopt, "%a %A %b %B %e %j", "Wed Wednesday Dec December 31 365"},
      {-1, std::nullopt, "%I %p %u %w", "11 PM 3 3"},
      {-1, std::nullopt, "%G-W%V %g %C %y", "1970-W01 70 19 69"},
      {-1, std::nullopt, "%F %D %R %T", "1969-12-31 12/31/69 23:59 23:59:59"},
      {-1, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {-1, std::nullopt, "%s", "-1"},
      {-2208988800, std::nullopt, "%Y-%m-%dT%H:%M:%S", "1900-01-01T00:00:00"},
      {-2208988800, std::nullopt, "%a %A %b %B %e %j", "Mon Monday Jan January  1 001"},
      {-2208988800, std::nullopt, "%I %p %u %w", "12 AM 1 1"},
      {-2208988800, std::nullopt, "%G-W%V %g %C %y", "1900-W01 00 19 00"},
      {-2208988800, std::nullopt, "%F %D %R %T", "1900-01-01 01/01/00 00:00 00:00:00"},
      {-2208988800, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {-2208988800, std::nullopt, "%s", "-2208988800"},
      {253402300799, std::nullopt, "%Y-%m-%dT%H:%M:%S", "9999-12-31T23:59:59"},
      {253402300799, std::nullopt, "%a %A %b %B %e %j", "Fri Friday Dec December 31 365"},
      {253402300799, std::nullopt, "%I %p %u %w", "11 PM 5 5"},
      {253402300799, std::nullopt, "%G-W%V %g %C %y", "9999-W52 99 99 99"},
      {253402300799, std::nullopt, "%F %D %R %T", "9999-12-31 12/31/99 23:59 23:59:59"},
      {253402300799, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {253402300799, std::nullopt, "%s", "253402300799"},
      {-30610224000, std::nullopt, "%Y-%m-%dT%H:%M:%S", "1000-01-01T00:00:00"},
      {-30610224000, std::nullopt, "%a %A %b %B %e %j", "Wed Wednesday Jan January  1 001"},
      {-30610224000, std::nullopt, "%I %p %u %w", "12 AM 3 3"},
      {-30610224000, std::nullopt, "%G-W%V %g %C %y", "1000-W01 00 10 00"},
      {-30610224000, std::nullopt, "%F %D %R %T", "1000-01-01 01/01/00 00:00 00:00:00"},
      {-30610224000, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {-30610224000, std::nullopt, "%s", "-30610224000"},
      {1230768000, std::nullopt, "%Y-%m-%dT%H:%M:%S", "2009-01-01T00:00:00"},
      {1230768000, std::nullopt, "%a %A %b %B %e %j", "Thu Thursday Jan January  1 001"},
      {1230768000, std::nullopt, "%I %p %u %w", "12 AM 4 4"},
      {1230768000, std::nullopt, "%G-W%V %g %C %y", "2009-W01 09 20 09"},
      {1230768000, std::nullopt, "%F %D %R %T", "2009-01-01 01/01/09 00:00 00:00:00"},
      {1230768000, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1230768000, std::nullopt, "%s", "1230768000"},
      {1104537600, std::nullopt, "%Y-%m-%dT%H:%M:%S", "2005-01-01T00:00:00"},
      {1104537600, std::nullopt, "%a %A %b %B %e %j", "Sat Saturday Jan January  1 001"},
      {1104537600, std::nullopt, "%I %p %u %w", "12 AM 6 6"},
      {1104537600, std::nullopt, "%G-W%V %g %C %y", "2004-W53 04 20 05"},
      {1104537600, std::nullopt, "%F %D %R %T", "2005-01-01 01/01/05 00:00 00:00:00"},
      {1104537600, std::nullopt, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1104537600, std::nullopt, "%s", "1104537600"},
      {1709622489, 120, "%Y-%m-%dT%H:%M:%S", "2024-03-05T09:08:09"},
      {1709622489, 120, "%a %A %b %B %e %j", "Tue Tuesday Mar March  5 065"},
      {1709622489, 120, "%I %p %u %w", "09 AM 2 2"},
      {1709622489, 120, "%G-W%V %g %C %y", "2024-W10 24 20 24"},
      {1709622489, 120, "%F %D %R %T", "2024-03-05 03/05/24 09:08 09:08:09"},
      {1709622489, 120, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1709622489, 120, "%z", "+0200"},
      {1709622489, -330, "%Y-%m-%dT%H:%M:%S", "2024-03-05T01:38:09"},
      {1709622489, -330, "%a %A %b %B %e %j", "Tue Tuesday Mar March  5 065"},
      {1709622489, -330, "%I %p %u %w", "01 AM 2 2"},
      {1709622489, -330, "%G-W%V %g %C %y", "2024-W10 24 20 24"},
      {1709622489, -330, "%F %D %R %T", "2024-03-05 03/05/24 01:38 01:38:09"},
      {1709622489, -330, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1709622489, -330, "%z", "-0530"},
      {1735689599, 1439, "%Y-%m-%dT%H:%M:%S", "2025-01-01T23:58:59"},
      {1735689599, 1439, "%a %A %b %B %e %j", "Wed Wednesday Jan January  1 001"},
      {1735689599, 1439, "%I %p %u %w", "11 PM 3 3"},
      {1735689599, 1439, "%G-W%V %g %C %y", "2025-W01 25 20 25"},
      {1735689599, 1439, "%F %D %R %T", "2025-01-01 01/01/25 23:58 23:58:59"},
      {1735689599, 1439, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1735689599, 1439, "%z", "+2359"},
      {1609459200, -1439, "%Y-%m-%dT%H:%M:%S", "2020-12-31T00:01:00"},
      {1609459200, -1439, "%a %A %b %B %e %j", "Thu Thursday Dec December 31 366"},
      {1609459200, -1439, "%I %p %u %w", "12 AM 4 4"},
      {1609459200, -1439, "%G-W%V %g %C %y", "2020-W53 20 20 20"},
      {1609459200, -1439, "%F %D %R %T", "2020-12-31 12/31/20 00:01 00:01:00"},
      {1609459200, -1439, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {1609459200, -1439, "%z", "-2359"},
      {951782400, 60, "%Y-%m-%dT%H:%M:%S", "2000-02-29T01:00:00"},
      {951782400, 60, "%a %A %b %B %e %j", "Tue Tuesday Feb February 29 060"},
      {951782400, 60, "%I %p %u %w", "01 AM 2 2"},
      {951782400, 60, "%G-W%V %g %C %y", "2000-W09 00 20 00"},
      {951782400, 60, "%F %D %R %T", "2000-02-29 02/29/00 01:00 01:00:00"},
      {951782400, 60, "%%|%n|%t|%Q", "%|\n|\t|%Q"},
      {951782400, 60, "%z", "+0100"},
  };
  // The largest offsets move a moment into another day: 2024-12-31T23:59:59 with 1439 minutes
  // shows 23:58:59 on 2025-01-01, and the weekday, the day of the year and the year follow the
  // shifted date.
  for (const auto& c : cases) {
    // The offset is not part of the trace. 1709622489 occurs without one, with 120 and with -330,
    // so the same trace can stand for three rows.
    SCOPED_TRACE(std::to_string(c.secs) + " " + std::string(c.pattern));
    // Nanoseconds are 0 because none of the patterns shows a fraction.
    EXPECT_EQ(strftime_format(c.pattern, Instant{c.secs, 0, c.offset}), c.text);
  }
}

// Every row shows a time of day and whole seconds, and none has offset 0, since the two sides
// write those forms differently. The text holds local time followed by the offset: 07:08:09 UTC
// with -330 minutes becomes 01:38:09-05:30.
TEST(TemporalCrossCheck, FormatInstantAgreesWithIsoformat) {
  const struct {
    // Always the UTC moment, never the local time seen in the text. 951782400 is midnight in UTC,
    // but with an offset of 60 it shows 01:00:00.
    std::int64_t secs;
    // Decides whether the text ends in an offset at all; with nullopt nothing follows the seconds.
    std::optional<std::int16_t> offset;
    std::string_view text;
  } cases[] = {
      {1709622489, std::nullopt, "2024-03-05T07:08:09"},
      {1735689599, std::nullopt, "2024-12-31T23:59:59"},
      {-1, std::nullopt, "1969-12-31T23:59:59"},
      {253402300799, std::nullopt, "9999-12-31T23:59:59"},
      {1709622489, 120, "2024-03-05T09:08:09+02:00"},
      {1709622489, -330, "2024-03-05T01:38:09-05:30"},
      {1735689599, 1439, "2025-01-01T23:58:59+23:59"},
      {1609459200, -1439, "2020-12-31T00:01:00-23:59"},
      {951782400, 60, "2000-02-29T01:00:00+01:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // The Instant is built in the order seconds, nanoseconds, offset, which is also the order in
    // the other tests.
    EXPECT_EQ(format_instant(Instant{c.secs, 0, c.offset}), c.text);
  }
}

// Covers the accepted spellings: a date alone (midnight), T or a blank before the time, seconds
// left out, a fraction, and offsets written as Z, +02, +0130 or +02:00.
TEST(TemporalCrossCheck, ParseInstantAgreesWithFromisoformat) {
  const struct {
    std::string_view text;
    // The written time minus the offset. 12:00:30 at +02:00 is 1717243230 - 7200 = 1717236030, and
    // 12:00 at -05:30 is 1717243200 + 19800 = 1717263000. The result may lie past the written
    // year: the last second of 9999 at -01:00 is already in year 10000 in UTC.
    std::int64_t secs;
    // The fraction scaled to nanoseconds, counted forward from secs: .25 is 250000000 and .123456
    // is 123456000.
    std::uint32_t nanos;
    // Keeps "no zone written" (nullopt) apart from a written Z or +00:00 (0), although both give
    // the same seconds.
    std::optional<std::int16_t> offset;
  } cases[] = {
      {"2024-06-01", 1717200000, 0, std::nullopt},
      {"2024-06-01T12:00", 1717243200, 0, std::nullopt},
      {"2024-06-01 12:00:30", 1717243230, 0, std::nullopt},
      {"2024-06-01T12:00:30.25", 1717243230, 250000000, std::nullopt},
      {"2024-06-01T12:00:30.123456+02:00", 1717236030, 123456000, 120},
      {"2024-06-01T12:00:30Z", 1717243230, 0, 0},
      {"2024-06-01T12:00-05:30", 1717263000, 0, -330},
      {"2024-06-01T12:00:30+0130", 1717237830, 0, 90},
      {"2024-06-01T12:00+02", 1717236000, 0, 120},
      {"1969-12-31T23:59:59", -1, 0, std::nullopt},
      {"0001-01-01T00:00:00+00:00", -62135596800, 0, 0},
      {"9999-12-31T23:59:59-01:00", 253402304399, 0, -60},
      {"2000-02-29T23:59:59.999999", 951868799, 999999000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. A text that fails to parse yields no Instant to equal and fails the row.
    EXPECT_EQ(parse_instant(c.text), (Instant{c.secs, c.nanos, c.offset}));
  }
}

// The rows show how lenient the parser is: one-digit days and months, names in any letter case,
// and a tab where the pattern has a blank. A weekday name is read but does not affect the date:
// "Friday 2024-03-05" is accepted although that day was a Tuesday.
TEST(TemporalCrossCheck, StrptimeAgreesWithDatetimeStrptime) {
  const struct {
    // Must be matched by the pattern as a whole. In "20240305" nothing separates the fields, so %Y
    // has to stop after four digits to leave two each for month and day.
    std::string_view text;
    std::string_view pattern;
    // In UTC, with a parsed offset already taken off: midnight at +05:30 is 1709596800 - 19800 =
    // 1709577000, and at -0130 it is 1709596800 + 5400 = 1709602200.
    std::int64_t secs;
    // Set only when the pattern has %z; a Z in the text then gives 0, not nullopt.
    std::optional<std::int16_t> offset;
  } cases[] = {
      {"5/3/2024", "%d/%m/%Y", 1709596800, std::nullopt},
      {"2024-03-05T07:08:09", "%Y-%m-%dT%H:%M:%S", 1709622489, std::nullopt},
      {"2024-03-05 12 am", "%Y-%m-%d %I %p", 1709596800, std::nullopt},
      {"2024-03-05 12 PM", "%Y-%m-%d %I %p", 1709640000, std::nullopt},
      {"2024-03-05 1 PM", "%Y-%m-%d %I %p", 1709643600, std::nullopt},
      {"Mar 5 2024", "%b %d %Y", 1709596800, std::nullopt},
      {"march 5 2024", "%B %d %Y", 1709596800, std::nullopt},
      {"Tue, 05 Mar 2024 07:08:09 +0200", "%a, %d %b %Y %H:%M:%S %z", 1709615289, 120},
      {"2024-03-05 +05:30", "%Y-%m-%d %z", 1709577000, 330},
      {"2024-03-05 -0130", "%Y-%m-%d %z", 1709602200, -90},
      {"2024-03-05 Z", "%Y-%m-%d %z", 1709596800, 0},
      {"03/05/99", "%m/%d/%y", 920592000, std::nullopt},
      {"03/05/68", "%m/%d/%y", 3098131200, std::nullopt},
      {"20240305", "%Y%m%d", 1709596800, std::nullopt},
      {"2024-03-05 10:30", "%Y-%m-%d %H:%M", 1709634600, std::nullopt},
      {"Friday 2024-03-05", "%A %Y-%m-%d", 1709596800, std::nullopt},
      {"2024-03-05\t10", "%Y-%m-%d %H", 1709632800, std::nullopt},
      {"100% 2024", "100%% %Y", 1704067200, std::nullopt},
      {"SEPTEMBER 30 1999 11:59:59 pm", "%B %d %Y %I:%M:%S %p", 938735999, std::nullopt},
  };
  for (const auto& c : cases) {
    // Both strings are needed to find a row, since the same pattern is used with several texts.
    SCOPED_TRACE(std::string(c.text) + " | " + std::string(c.pattern));
    // Nanoseconds are expected to be 0, as no pattern in the table reads a fraction.
    EXPECT_EQ(strptime_parse(c.text, c.pattern), (Instant{c.secs, 0, c.offset}));
  }
}

}  // namespace
}  // namespace druvo
