/*
 * Checks duration text in three notations: ISO periods such as P1DT2H, number-and-unit pairs such
 * as 1h30min, and a single quantity whose unit is looked up by a resolver the caller passes in.
 * The readers return an empty optional for text they refuse, so tables of accepted text compare
 * values and tables of refused text only test for emptiness. Formatter output is fed back through
 * the parser, which ties the two to the same split into seconds and nanoseconds. The decimal
 * scaling helper is also tested by itself, up to its overflow limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/quantity/normalise_units.hpp"
#include "druvo/temporal/decimal_to_nanos.hpp"
#include "druvo/temporal/format_duration.hpp"
#include "druvo/temporal/parse_duration.hpp"
#include "druvo/temporal/parse_unit_duration.hpp"

namespace druvo {
namespace {

// The seconds are rounded down and the nanoseconds count forward from them, so a negative fraction
// borrows a second: -1.5 s is secs -2 with nanos 500000000.
struct DurationCase {
  std::string_view text;
  std::int64_t secs;
  std::uint32_t nanos;
};

// Components add up, so units may repeat or come in any order: P1D1D is 172800 s and PT1S1H is 1 +
// 3600 = 3601 s. The minus sign applies to the whole sum after it is formed.
TEST(ParseDuration, IsoForm) {
  const DurationCase cases[] = {
      {"PT0S", 0, 0},
      {"P1DT", 86400, 0},
      {"P1W", 604800, 0},
      {"P1DT2H", 93600, 0},
      {"p1dt2h", 93600, 0},
      {"P1D1D", 172800, 0},
      {"PT1S1H", 3601, 0},
      {"P1.5D", 129600, 0},
      {"PT0.5H", 1800, 0},
      {"P.5D", 43200, 0},
      {"PT5.S", 5, 0},
      {"-P1D", -86400, 0},
      {"- \u3000P1D", -86400, 0},
      {"-PT0.5S", -1, 500000000},
      {"-PT1.5S", -2, 500000000},
      {"  PT1M  ", 60, 0},
      {"P3DT0.000000001S", 259200, 1},
      // Fraction digits past the eighteenth are ignored; below the nanosecond truncates.
      {"PT1.99999999999999999999S", 1, 999999999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto duration = parse_duration(c.text);
    EXPECT_TRUE(duration.has_value());
    // Skips the dereference of an empty result but lets the remaining rows run, which an ASSERT
    // would not.
    if (!duration.has_value()) continue;
    EXPECT_EQ(duration->secs, c.secs);
    EXPECT_EQ(duration->nanos, c.nanos);
  }
}

// Pairs may touch or be separated by blanks, and their values are summed: "2w 1d" is 1209600 +
// 86400 = 1296000 s.
TEST(ParseDuration, UnitPairForm) {
  const DurationCase cases[] = {
      {"1h30min", 5400, 0},     {"1h 30min", 5400, 0}, {"90min", 5400, 0},
      {"1500ms", 1, 500000000}, {"100ns", 0, 100},     {"1.9999999999s", 1, 999999999},
      {"2w 1d", 1296000, 0},    {"1hr 1sec", 3601, 0}, {"3usec 2nsec", 0, 3002},
      {"1day1hour", 90000, 0},  {".5s", 0, 500000000}, {" 2weeks ", 1209600, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto duration = parse_duration(c.text);
    EXPECT_TRUE(duration.has_value());
    if (!duration.has_value()) continue;
    EXPECT_EQ(duration->secs, c.secs);
    EXPECT_EQ(duration->nanos, c.nanos);
  }
}

// Some refusals depend on context: M stands for minutes after the T, so PT1M is read while P1M is
// not. A sign is accepted only in front of the P form, hence "-1h" fails. The week row is the
// first whole count that overflows: 15250284452471 weeks still fit in signed 64-bit seconds, one
// more does not.
TEST(ParseDuration, RefusesMalformedAndOverflowingText) {
  const std::string_view refused[] = {
      "",
      " ",
      "P",
      "PT",
      "-",
      "- ",
      "P1M",
      "P1Y",
      "PT1D",
      "P1H",
      "P1DTT1H",
      "PT1HT",
      "P1",
      "PTS",
      "P1.2.3D",
      "P.D",
      "P1 D",
      "P1DX",
      "P-1D",
      "+P1D",
      "-1h",
      "--P1D",
      "1 h",
      "1H",
      "1m",
      "mins",
      "10",
      "1h x",
      "1h,30min",
      "1hrs",
      "1.2.3s",
      ".s",
      "1h-1h",
      "\xC3\xA9",
      "P\xC3\xA9",
      // Weeks beyond the signed 64-bit seconds.
      "P15250284452472W",
      "1000000000000000000000000000000000000000w",
      "PT99999999999999999999999999999999999999999S",
  };
  for (std::string_view text : refused) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(parse_duration(text).has_value());
  }
  // Just inside the range.
  const auto largest = parse_duration("PT9223372036854775807.999999999S");
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->secs, INT64_MAX);
  EXPECT_EQ(largest->nanos, 999999999u);
  const auto smallest = parse_duration("-PT9223372036854775808S");
  ASSERT_TRUE(smallest.has_value());
  EXPECT_EQ(smallest->secs, INT64_MIN);
  // Rounding down would need one second below INT64_MIN here, so the extra nanosecond makes the
  // text unrepresentable.
  EXPECT_FALSE(parse_duration("-PT9223372036854775808.000000001S").has_value());
}

// The second argument is how many nanoseconds one unit holds. The product is cut toward zero:
// 0.333 times 10 is 3.33, giving 3. A point needs a digit on at least one side, and a sign is
// refused, so callers must strip it first.
TEST(DecimalToNanos, ScalesExactlyAndTruncates) {
  struct Case {
    std::string_view number;
    std::uint64_t unit;
    std::optional<std::int64_t> nanos;
  };
  const Case cases[] = {
      {"1.5", 1000000000, 1500000000},
      {".5", 1000, 500},
      {"5.", 3, 15},
      {"0.333", 10, 3},
      {"1.0000000000000000009", 1000000000000000000, 1000000000000000000},
      {".", 1, std::nullopt},
      {"", 1, std::nullopt},
      {"1.2.3", 1, std::nullopt},
      {"1a", 1, std::nullopt},
      {"-1", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number));
    const auto nanos = decimal_to_nanos(c.number, c.unit);
    EXPECT_EQ(nanos.has_value(), c.nanos.has_value());
    if (nanos.has_value() != c.nanos.has_value()) continue;
    if (nanos) {
      EXPECT_EQ(static_cast<std::int64_t>(*nanos), *c.nanos);
    }
  }
  // This number is 2^127, one more than a signed 128-bit integer can hold; the next check starts
  // from the largest such integer and overflows in the multiplication instead.
  EXPECT_FALSE(decimal_to_nanos("170141183460469231731687303715884105728", 1).has_value());
  EXPECT_FALSE(decimal_to_nanos("170141183460469231731687303715884105727", 2).has_value());
}

// Negative values are printed from their magnitude, so secs -2 with nanos 500000000 becomes
// -PT1.5S. Days are the largest unit written, even for INT64_MIN, whose magnitude does not fit in
// a signed 64-bit integer.
TEST(FormatDuration, WritesIsoTextThatReadsBack) {
  const struct {
    Duration duration;
    std::string_view text;
  } cases[] = {
      {{0, 0}, "PT0S"},
      {{90061, 500000000}, "P1DT1H1M1.5S"},
      {{172800, 0}, "P2D"},
      {{3603, 0}, "PT1H3S"},
      {{5400, 0}, "PT1H30M"},
      {{1, 500000000}, "PT1.5S"},
      {{-2, 500000000}, "-PT1.5S"},
      {{-86400, 0}, "-P1D"},
      {{259200, 1}, "P3DT0.000000001S"},
      {{0, 100}, "PT0.0000001S"},
      {{INT64_MIN, 0}, "-P106751991167300DT15H30M8S"},
      {{INT64_MIN, 1}, "-P106751991167300DT15H30M7.999999999S"},
      {{INT64_MAX, 999999999}, "P106751991167300DT15H30M7.999999999S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(format_duration(c.duration), c.text);
    // An empty result compares unequal to a duration, so no separate presence check is needed.
    EXPECT_EQ(parse_duration(c.text), c.duration);
  }
}

// With the library's own unit resolver even plain time units such as "90 s" give no duration here;
// the next test shows the same reader accepting them through another resolver.
TEST(ParseUnitDuration, BuiltInResolutionLeavesTimeUnitsToDurations) {
  for (std::string_view text : {"2.5 h", "min", "90 s", "1.5 ks", "3 kg", "5"}) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(parse_unit_duration(text, normalise_units).has_value());
  }
}

TEST(ParseUnitDuration, ReadsThroughAResolverThatKnowsTime) {
  int calls = 0;
  std::string last_unit;
  // Returns a factor and a base unit; only base "s" makes a duration, so "5 kg" resolves but is
  // still refused. It also records its argument, to show that the number and blanks are removed
  // before the lookup.
  const auto hours = [&](std::string_view unit) -> std::optional<ResolvedUnit> {
    ++calls;
    last_unit = std::string(unit);
    if (unit == "h") return ResolvedUnit{3600, "s"};
    if (unit == "ms") return ResolvedUnit{0.001, "s"};
    if (unit == "big") return ResolvedUnit{1e300, "s"};
    if (unit == "kg") return ResolvedUnit{1, "kg"};
    return std::nullopt;
  };
  const DurationCase cases[] = {
      {"2.5 h", 9000, 0},        {"h", 3600, 0}, {"  2.5h ", 9000, 0}, {"+1 h", 3600, 0},
      {"1500 ms", 1, 500000000}, {"-0 h", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto duration = parse_unit_duration(c.text, hours);
    EXPECT_TRUE(duration.has_value());
    if (!duration.has_value()) continue;
    EXPECT_EQ(duration->secs, c.secs);
    // The factor is floating point, so 1500 times 0.001 may miss 1.5 slightly; a microsecond of
    // slack absorbs that.
    EXPECT_NEAR(duration->nanos, c.nanos, 1000);
    EXPECT_EQ(last_unit, c.text.find("ms") != std::string_view::npos ? "ms" : "h");
  }
  for (std::string_view text : {"-5 h", "1,5 h", "1e3 h", "5 kg", "5 parsec", "2 big", "..5 h"}) {
    SCOPED_TRACE(std::string(text));
    EXPECT_FALSE(parse_unit_duration(text, hours).has_value());
  }
  // At most 2^63 seconds, which saturates.
  const auto edge = [](std::string_view) -> std::optional<ResolvedUnit> {
    return ResolvedUnit{1, "s"};
  };
  const auto top = parse_unit_duration("9223372036854775808 s", edge);
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(top->secs, INT64_MAX);
  // This is 2^63 + 2048, the next double above 2^63, so it is the smallest excess that
  // floating-point arithmetic can tell apart from the accepted limit.
  EXPECT_FALSE(parse_unit_duration("9223372036854777856 s", edge).has_value());
  EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace druvo
