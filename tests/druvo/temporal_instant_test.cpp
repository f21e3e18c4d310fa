/*
 * Checks reading and writing of timestamps, the calendar arithmetic beneath them, and the
 * provenance suffix that embeds a timestamp. An instant holds UTC seconds, nanoseconds and an
 * optional offset in minutes; the offset changes how the instant is printed but not which moment
 * it names. Parsing accepts several spellings and formatting picks one, so accepted rows carry
 * both the parsed fields and the canonical text. A sweep over the parsable years then checks that
 * formatted text reads back to an equal instant, and the extreme 64-bit values check saturation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/temporal/calendar.hpp"
#include "druvo/temporal/format_instant.hpp"
#include "druvo/temporal/format_provenance.hpp"
#include "druvo/temporal/parse_instant.hpp"

namespace druvo {
namespace {

// Midnight UTC, 19723 days after the epoch: 19723 * 86400. Rows add the time of day to it, such as
// 37800 for 10:30.
constexpr std::int64_t k2024_01_01 = 1704067200;

// The seconds are already shifted to UTC, while the offset is kept as written, in minutes east. An
// empty offset means the text named none.
struct AcceptedCase {
  std::string_view text;
  std::int64_t secs;
  std::uint32_t nanos;
  std::optional<std::int16_t> offset;
  std::string_view printed;
};

// The offset is subtracted to reach UTC: 12:00 at +02:00 and 04:30 at -05:30 both give 1717236000,
// which is 10:00Z. Second 60 is accepted and rolls into the next minute, so 23:59:60 on 31
// December prints as the next year. A midnight without an offset prints as a bare date; with an
// offset the time must stay, since a date alone cannot carry one.
TEST(ParseInstant, AcceptsTheGrammarAndPrintsTheCanonicalForm) {
  const AcceptedCase cases[] = {
      {"2024-01-01", k2024_01_01, 0, std::nullopt, "2024-01-01"},
      {"2024-02-29", 1709164800, 0, std::nullopt, "2024-02-29"},
      {"2024-01-01T00:00", k2024_01_01, 0, std::nullopt, "2024-01-01"},
      {"2024-01-01T00:00Z", k2024_01_01, 0, 0, "2024-01-01T00:00:00Z"},
      {"2024-01-01T10:30", k2024_01_01 + 37800, 0, std::nullopt, "2024-01-01T10:30:00"},
      {"2024-01-01 10:30", k2024_01_01 + 37800, 0, std::nullopt, "2024-01-01T10:30:00"},
      // A trailing blank is trimmed, leaving a plain date.
      {"2024-01-01 ", k2024_01_01, 0, std::nullopt, "2024-01-01"},
      {"2024-12-31T23:59:60", 1735689600, 0, std::nullopt, "2025-01-01"},
      {"2024-01-01T10:00:00.5", k2024_01_01 + 36000, 500000000, std::nullopt,
       "2024-01-01T10:00:00.5"},
      // Digits beyond the ninth are truncated, not rounded.
      {"2024-01-01T10:00:00.1234567899", k2024_01_01 + 36000, 123456789, std::nullopt,
       "2024-01-01T10:00:00.123456789"},
      {"2024-01-01T00:00:00.0000015", k2024_01_01, 1500, std::nullopt,
       "2024-01-01T00:00:00.0000015"},
      {"2024-01-01T10:00:00.25z", k2024_01_01 + 36000, 250000000, 0, "2024-01-01T10:00:00.25Z"},
      {"2024-06-01T12:00:00+02:00", 1717236000, 0, 120, "2024-06-01T12:00:00+02:00"},
      {"2024-06-01T12:00:00+02", 1717236000, 0, 120, "2024-06-01T12:00:00+02:00"},
      {"2024-06-01T12:00:00+0200", 1717236000, 0, 120, "2024-06-01T12:00:00+02:00"},
      {"2024-06-01T10:00:00Z", 1717236000, 0, 0, "2024-06-01T10:00:00Z"},
      {"2024-06-01T04:30-05:30", 1717236000, 0, -330, "2024-06-01T04:30:00-05:30"},
      {"2024-06-01T10:00-00:00", 1717236000, 0, 0, "2024-06-01T10:00:00Z"},
      {"2024-06-01T10:00+23:59", 1717236000 - 86340, 0, 1439, "2024-06-01T10:00:00+23:59"},
      {"-001-01-01", -62198755200, 0, std::nullopt, "-001-01-01"},
      {"+999-12-31", -30610310400, 0, std::nullopt, "0999-12-31"},
      {"0000-03-01", -719468LL * 86400, 0, std::nullopt, "0000-03-01"},
      {"9999-12-31T23:59:59.999999999Z", 253402300799, 999999999, 0,
       "9999-12-31T23:59:59.999999999Z"},
      {"\u3000 2024-01-01T10:30\t\n", k2024_01_01 + 37800, 0, std::nullopt, "2024-01-01T10:30:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto instant = parse_instant(c.text);
    EXPECT_TRUE(instant.has_value());
    if (!instant.has_value()) continue;
    EXPECT_EQ(instant->secs, c.secs);
    EXPECT_EQ(instant->nanos, c.nanos);
    EXPECT_EQ(instant->offset, c.offset);
    EXPECT_EQ(format_instant(*instant), c.printed);
  }
}

// Most rows differ from an accepted form in one detail. A fraction needs seconds before it, an
// offset needs a time before it, and the letter T must be upper case although z may be lower case.
// The last row is ten bytes long, the same as a plain date, so it has to be refused on content
// rather than length.
TEST(ParseInstant, RefusesEverythingOutsideTheGrammar) {
  const std::string_view refused[] = {
      "",
      "2024-1-01",
      "2023-02-29",
      "2024-04-31",
      "2024-00-10",
      "2024-13-10",
      "2024-01-00",
      "2024-+5-01",
      "12024-01-01",
      "20x4-01-01",
      "2024/01/01",
      "2024-01-01t10:30",
      "2024-01-01T",
      "2024-01-01Z",
      "2024-01-01T10",
      "2024-01-01T-1:00",
      "2024-01-01T24:00",
      "2024-01-01T10:60",
      "2024-01-01T10:00:61",
      "2024-01-01T10:00.5",
      "2024-01-01T10:00:00.",
      "2024-01-01T10:00:00.Z",
      "2024-01-01T10:00+2",
      "2024-01-01T10:00+02:0",
      "2024-01-01T10:00+0200:",
      "2024-01-01T10:00+24:00",
      "2024-01-01T10:00+02:60",
      "2024-01-01T10:00 Z",
      "2024-01-01T10:00:00ZZ",
      "2024-01-01T10:00+02::00",
      "2024-01-01 \u3000T10:00",
      "2024-01-01T10:00:\xC3\xA9",
      "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7\xF6",
  };
  for (std::string_view text : refused) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(parse_instant(text).has_value());
  }
}

TEST(ParseInstant, OffsetDecidesOnlyTheTextForm) {
  const auto local = parse_instant("2024-06-01T12:00:00+02:00");
  const auto utc = parse_instant("2024-06-01T10:00:00Z");
  const auto zoneless = parse_instant("2024-06-01T10:00:00");
  // Later lines dereference these three, so a failed parse must end the test here.
  ASSERT_TRUE(local && utc && zoneless);
  EXPECT_EQ(local->secs, utc->secs);
  EXPECT_EQ(utc->secs, zoneless->secs);
  // Z is offset 0, which is not the same as no offset.
  EXPECT_EQ(utc->offset, std::optional<std::int16_t>{0});
  EXPECT_EQ(zoneless->offset, std::nullopt);
}

// Equality covers the offset too, so a missing offset must come back missing and not as 0. The
// largest offset used is 1439 minutes, just under the one-day margin at each end.
TEST(FormatInstant, RoundTripsAcrossTheParsableRange) {
  // Seconds spread over years -999 to 9999, a day in from either end so that no offset
  // moves the local time out of four-digit years.
  const std::int64_t first = -93692592000 + 86400;
  const std::int64_t last = 253402300800 - 86400;
  const std::optional<std::int16_t> offsets[] = {std::nullopt, 0, 1439, -1439, 330, -60};
  int checked = 0;
  // The step is not a whole number of minutes, so the time of day varies between samples. It gives
  // 46 instants, and with six offsets 276 checks, which the lower bound after the loop relies on.
  for (std::int64_t secs = first; secs <= last; secs += 7654321987) {
    for (const auto offset : offsets) {
      // The mask keeps 29 bits, at most 536870911, so the nanoseconds stay below one second and
      // are non-negative even when the seconds are negative.
      const Instant instant{secs, static_cast<std::uint32_t>(secs & 0x1FFFFFFF), offset};
      const std::string text = format_instant(instant);
      const auto back = parse_instant(text);
      SCOPED_TRACE(text);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(*back, instant);
      ++checked;
    }
  }
  EXPECT_GT(checked, 200);
}

// Years are padded to four characters including a minus sign, so year -5 is "-005", and larger
// years simply grow wider. The parser does not accept a five-digit year, so these rows are
// compared as text only. The offset of -32768 minutes is 546 hours and 8 minutes.
TEST(FormatInstant, WritesYearsAndExtremesWithoutFailing) {
  struct Case {
    Instant instant;
    std::string_view text;
  };
  const Case cases[] = {
      {{-62009366400, 0, std::nullopt}, "0005-01-01"},
      {{-62324985600, 0, std::nullopt}, "-005-01-01"},
      {{327403382400, 0, std::nullopt}, "12345-01-01"},
      {{0, 120, std::nullopt}, "1970-01-01T00:00:00.00000012"},
      {{-1, 0, std::nullopt}, "1969-12-31T23:59:59"},
      // A very large offset prints more than two hour digits.
      {{0, 0, std::int16_t{-32768}}, "1969-12-09T05:52:00-546:08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(format_instant(c.instant), c.text);
  }
  // The local seconds saturate instead of wrapping.
  EXPECT_EQ(format_instant({INT64_MAX, 0, 60}), "292277026596-12-04T15:30:07+01:00");
  EXPECT_FALSE(format_instant({INT64_MIN, 999999999, -1}).empty());
  EXPECT_EQ(format_instant({INT64_MAX, 0, std::nullopt}), "292277026596-12-04T15:30:07");
}

// Day numbers count from 1970-01-01, and year 0 exists: it follows year -1 directly and is a leap
// year.
TEST(Calendar, DayNumbersAndMonthLengths) {
  EXPECT_EQ(civil_to_days(1970, 1, 1), 0);
  EXPECT_EQ(civil_to_days(0, 3, 1), -719468);
  EXPECT_EQ(civil_to_days(2000, 3, 1), 11017);
  EXPECT_EQ(civil_to_days(-1, 12, 31), civil_to_days(0, 1, 1) - 1);
  EXPECT_EQ(days_to_civil(-719468), (CivilDate{0, 3, 1}));
  EXPECT_EQ(days_to_civil(-1), (CivilDate{1969, 12, 31}));

  struct LengthCase {
    std::int64_t year;
    unsigned month;
    unsigned length;
  };
  // The century rule holds for negative years too: -100 is not a leap year but -400 is. Months
  // outside 1 to 12 have length 0, so no day number from 1 up can fit in them.
  const LengthCase lengths[] = {{2024, 2, 29}, {2023, 2, 28},  {1900, 2, 28}, {2000, 2, 29},
                                {0, 2, 29},    {-4, 2, 29},    {-100, 2, 28}, {-400, 2, 29},
                                {2024, 4, 30}, {2024, 12, 31}, {2024, 0, 0},  {2024, 13, 0}};
  for (const auto& c : lengths) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(month_length(c.year, c.month), c.length);
  }

  // The two directions are inverse over a wide span, including day-by-day around year 0.
  for (std::int64_t days = -800000; days <= -700000; ++days) {
    const CivilDate date = days_to_civil(days);
    ASSERT_EQ(civil_to_days(date.year, date.month, date.day), days);
  }
  // About eleven million years either way. The day is also checked against the month length,
  // because a date such as 31 April could otherwise still map back to the right number.
  for (std::int64_t days = -4000000000; days <= 4000000000; days += 9999991) {
    const CivilDate date = days_to_civil(days);
    ASSERT_GE(date.day, 1u);
    ASSERT_LE(date.day, month_length(date.year, date.month));
    ASSERT_EQ(civil_to_days(date.year, date.month, date.day), days);
  }
  // Defined at the extremes.
  EXPECT_GT(days_to_civil(INT64_MAX).year, 0);
  EXPECT_LT(days_to_civil(INT64_MIN).year, 0);
  // The true day number does not fit in 64 bits, so the result is clamped to the limit on the
  // matching side.
  EXPECT_EQ(civil_to_days(INT64_MAX, 12, 31), INT64_MAX);
  EXPECT_EQ(civil_to_days(INT64_MIN, 1, 1), INT64_MIN);
}

// Absent and empty differ: no parts at all gives no text, while an empty source still yields the
// leading "?". The timestamp uses the canonical instant form, so the epoch with offset 0 ends in Z
// and the one without an offset is a bare date.
TEST(FormatProvenance, WritesOnlyThePartsPresent) {
  const Instant epoch{0, 0, 0};
  struct Case {
    Provenance provenance;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{std::nullopt, epoch, std::nullopt}, "?@1970-01-01T00:00:00Z"},
      {{"src", std::nullopt, std::nullopt}, "?src"},
      {{std::nullopt, std::nullopt, "id"}, "?#id"},
      {{"src", Instant{0, 0, std::nullopt}, "id"}, "?src@1970-01-01#id"},
      {{"", std::nullopt, std::nullopt}, "?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_provenance(c.provenance), c.text);
  }
}

}  // namespace
}  // namespace druvo
