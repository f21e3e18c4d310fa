/*
 * Checks the per-item functions on instants, durations and time patterns. The helpers build
 * expected values, run_cases applies each function to one input and compares the single result.
 * Two rules run through the tables: seconds are rounded down with a non-negative nanosecond part,
 * and an offset survives only in the functions meant to keep it, while calendar fields are read in
 * UTC.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "druvo/stdlib/scalar_function.hpp"
#include "druvo/temporal/calendar.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "stdlib_test_support.hpp"

namespace druvo {
namespace {

using namespace stdlib_test;

// The text must be one that parse_instant accepts, because its result is dereferenced at once.
Value instant_at(const char* text) {
  return Value::instant(*parse_instant(text));
}
// Having no offset is a different state from offset 0, which is what a written "Z" parses to.
Value zoneless(std::int64_t secs, std::uint32_t nanos = 0) {
  return Value::instant(Instant{secs, nanos, std::nullopt});
}
// Nanoseconds are added to secs, so -1.5 seconds is dur(-2, 500000000).
Value dur(std::int64_t secs, std::uint32_t nanos = 0) {
  return Value::duration(Duration{secs, nanos});
}

struct TimeCase {
  const char* name;
  Value input;
  std::vector<StageArg> args;
  Value expected;
};

void run_cases(const std::vector<TimeCase>& cases) {
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + describe(c.input));
    // The result must be a list of one; null is an expected value here, not an absent one.
    EXPECT_SAME_VALUES(apply_scalar_function(c.name, c.args, c.input, units), {c.expected});
  }
}

// A time of 01:30 at +02:00 is 23:30 UTC on the day before, hence hour 23 and day 1. Weekdays run
// from Monday as 1, so day zero of the epoch, a Thursday, is 4. The ISO week can belong to the
// previous year: 2021-01-01 lies in 2020-W53. The smallest instant is its own date, as its
// midnight would fall below the integer range.
TEST(TimeFunctions, InstantsAndTheirCalendarFieldsAreUtc) {
  // Midnight of 1 March in year -5, whose sign takes one of the four year places in the output
  // "-005".
  const std::int64_t year_minus_5 = civil_to_days(-5, 3, 1) * kSecondsPerDay;
  run_cases({
      {"epoch", flt(1.9), {}, num(1)},
      {"epoch", flt(-0.5), {}, num(-1)},
      {"epoch", txt("1970-01-02"), {}, num(86400)},
      {"epoch", Value::boolean(true), {}, Value::null()},
      {"isoformat", txt("2024-05-01T12:00:00+02:00"), {}, txt("2024-05-01T10:00:00")},
      {"isoformat", num(0), {}, txt("1970-01-01")},
      {"isoformat", flt(0.5), {}, txt("1970-01-01T00:00:00.5")},
      {"isoformat", dur(60), {}, Value::null()},
      {"hour", instant_at("2024-05-02T01:30:00+02:00"), {}, num(23)},
      {"day", instant_at("2024-05-02T01:30:00+02:00"), {}, num(1)},
      {"minute", txt("2024-05-02T01:30:59"), {}, num(30)},
      {"second", txt("2024-05-02T01:30:59"), {}, num(59)},
      {"year", txt("2024-02-29T10:00:00"), {}, num(2024)},
      {"month", txt("2024-02-29T10:00:00"), {}, num(2)},
      {"day", num(-1), {}, num(31)},
      {"weekday", num(0), {}, num(4)},
      {"weekday", num(-86400), {}, num(3)},
      {"isodate", zoneless(year_minus_5), {}, txt("-005-03-01")},
      {"isomonth", zoneless(year_minus_5), {}, txt("-005-03")},
      {"isoweek", txt("2021-01-01"), {}, txt("2020-W53")},
      {"isoweek", txt("2024-05-06"), {}, txt("2024-W19")},
      {"date", txt("2024-05-01T23:34:56.5-02:00"), {}, instant_at("2024-05-02")},
      {"date",
       num(std::numeric_limits<std::int64_t>::min()),
       {},
       zoneless(std::numeric_limits<std::int64_t>::min())},
      {"year", txt("not a date"), {}, Value::null()},
  });
}

// Text and instants keep their offset; numbers are seconds and get none.
TEST(TimeFunctions, DatetimeKeepsAWrittenOffsetOnlyFromText) {
  const Value offset_instant = instant_at("2024-05-01T12:00:00+02:00");
  // Stops the test early if the shared expected value lacks its offset of 120 minutes, since the
  // cases below would then prove nothing about keeping it.
  ASSERT_EQ(offset_instant.as_instant_payload().offset, std::optional<std::int16_t>(120));
  run_cases({
      {"datetime", txt(" 2024-05-01T12:00:00+02:00 "), {}, offset_instant},
      {"datetime", offset_instant, {}, offset_instant},
      {"datetime", num(0), {}, zoneless(0)},
      {"datetime", flt(1.5), {}, zoneless(1, 500000000)},
      {"datetime", txt("yesterday"), {}, Value::null()},
      {"datetime", dur(5), {}, Value::null()},
  });
}

// The functions named after a unit scale any number, even the magnitude of a mass: 2 kg as minutes
// is 120 s. They clamp 1e300 to the largest second count and turn NaN into 0, whereas duration
// gives null for infinity and for a mass.
TEST(TimeFunctions, DurationsFromNumbersAndText) {
  run_cases({
      {"duration", txt("PT90M"), {}, dur(5400)},
      {"td", txt("1h 30min"), {}, dur(5400)},
      {"duration", num(-3), {}, dur(-3)},
      {"duration", flt(-1.5), {}, dur(-2, 500000000)},
      {"duration", flt(std::numeric_limits<double>::infinity()), {}, Value::null()},
      {"duration", dur(7, 1), {}, dur(7, 1)},
      {"duration", written(2, "kg", 2, "kg"), {}, Value::null()},
      {"duration", zoneless(5), {}, Value::null()},
      {"duration", txt("soon"), {}, Value::null()},
      {"minutes", bare_quantity(2, "kg"), {}, dur(120)},
      {"hours", flt(1.5), {}, dur(5400)},
      {"days", txt("-0.5"), {}, dur(-43200)},
      {"seconds", flt(1e300), {}, dur(std::numeric_limits<std::int64_t>::max())},
      {"seconds", flt(std::numeric_limits<double>::quiet_NaN()), {}, dur(0)},
      // The fraction of a tiny negative number rounds to a whole second: it is carried.
      {"seconds", flt(-1e-17), {}, dur(0)},
      {"seconds", txt("abc"), {}, Value::null()},
      {"seconds", zoneless(5), {}, Value::null()},
  });
}

// Without a pattern strptime reads ISO text, and strftime writes date and time even at midnight.
// An instant is formatted at its own offset (12:00), but the same moment given as text is
// formatted in UTC (10:00).
TEST(TimeFunctions, PatternsParseTextAndFormatInstants) {
  run_cases({
      {"strptime", txt("2024-05-01T10:00:00"), {}, instant_at("2024-05-01T10:00:00")},
      {"tp", txt("01/05/2024 +0130"), {lit("%d/%m/%Y %z")}, instant_at("2024-05-01T00:00+01:30")},
      {"strptime", txt("01/05/2024"), {lit(3)}, Value::null()},
      {"strptime", instant_at("2024-05-01"), {}, Value::null()},
      {"strftime", num(0), {}, txt("1970-01-01T00:00:00")},
      {"strftime", instant_at("2024-05-01T12:00:00+02:00"), {lit("%H:%M %z")}, txt("12:00 +0200")},
      {"tfmt", txt("2024-05-01T12:00:00+02:00"), {lit("%H:%M")}, txt("10:00")},
      {"strftime", Value::null(), {}, Value::null()},
  });
}

}  // namespace
}  // namespace druvo
