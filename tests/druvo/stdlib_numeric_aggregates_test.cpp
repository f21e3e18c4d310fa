/*
 * Checks the aggregates that reduce a list of numbers, durations or quantities to one value: sum,
 * product, mean, median, variance and stddev. Each test passes its table to run_cases, which calls
 * apply_aggregate without arguments and expects exactly one value back. Many cases pin down which
 * result type a mixed list gets, and when such a list gives null instead of skipping the odd item.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "druvo/stdlib/aggregate.hpp"
#include "stdlib_test_support.hpp"

namespace druvo {
namespace {

using namespace stdlib_test;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The nanoseconds count forward from secs even when secs is negative, so minus half a second is
// dur(-1, 500000000).
Value dur(std::int64_t secs, std::uint32_t nanos = 0) {
  return Value::duration(Duration{secs, nanos});
}
// Keeps the magnitude in metres in step with the written number: km(5) is written as 5 km and
// holds 5000 m.
Value km(double number) {
  return written(number, "km", number * 1000, "m");
}

struct AggregateCase {
  const char* name;
  std::vector<Value> input;
  Value expected;
};

void run_cases(const std::vector<AggregateCase>& cases) {
  for (const AggregateCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + describe(c.input));
    // An empty input list still has to yield one value, such as null for sum and 1 for product.
    EXPECT_SAME_VALUES(apply_aggregate(c.name, {}, c.input, units), {c.expected});
  }
}

// The sum stays an integer only while all items are integers and the total fits. A null or a
// boolean adds nothing but makes the result floating, and kMax + 1 becomes the double 2^63.
TEST(NumericAggregates, SumOfNumbers) {
  run_cases({
      {"sum", {num(1), num(2), num(3)}, num(6)},
      {"sum", {num(1), flt(2.5)}, flt(3.5)},
      {"sum", {num(1), Value::null()}, flt(1.0)},
      {"sum", {num(1), txt(" 2 "), Value::boolean(true)}, flt(3.0)},
      {"sum", {}, Value::null()},
      {"sum", {Value::null(), txt("a")}, Value::null()},
      {"sum", {num(kMax), num(1)}, flt(9223372036854775808.0)},
      {"sum", {flt(1), flt(kNaN)}, flt(kNaN)},
  });
}

// One real duration or quantity sets the kind of the whole sum, and an item that does not fit it
// gives null. Plain numbers count as seconds beside a duration: 1.6 s + 1.6 s + 0.5 gives 3.7 s.
// Equal written units are kept, whereas 5 km + 700 m falls back to 5700 m.
TEST(NumericAggregates, SumOfDurationsAndQuantities) {
  run_cases({
      {"sum", {txt("PT1H"), dur(1800)}, dur(5400)},
      {"sum", {dur(3600), num(60)}, dur(3660)},
      {"sum", {dur(3600), txt("abc")}, Value::null()},
      {"sum", {dur(1, 600000000), dur(1, 600000000), flt(0.5)}, dur(3, 700000000)},
      {"sum", {dur(kMax), dur(1)}, Value::null()},
      {"sum", {dur(kMax, 600000000), dur(0, 600000000)}, Value::null()},
      {"sum", {km(5), km(7)}, km(12)},
      {"sum", {km(5), txt("7 km")}, km(12)},
      {"sum", {km(5), written(700, "m", 700, "m")}, bare_quantity(5700, "m")},
      {"sum", {km(5), written(2, "kg", 2, "kg")}, Value::null()},
      {"sum", {km(5), Value::null()}, Value::null()},
      {"sum", {txt("5 km"), txt("7 km")}, Value::null()},
      // A written zero gives no ratio to show the result by.
      {"sum", {km(0), km(3)}, bare_quantity(3000, "m")},
  });
}

// Product uses canonical magnitudes, so 2 times 3 km is 6000. The mean of two kMax durations is
// still kMax, although their sum would overflow to null.
TEST(NumericAggregates, ProductAndMean) {
  run_cases({
      {"product", {}, num(1)},
      {"product", {num(2), num(3)}, num(6)},
      {"product", {num(2), flt(1.5)}, flt(3.0)},
      {"product", {num(kMax), num(2)}, flt(18446744073709551616.0)},
      {"product", {num(2), km(3)}, flt(6000.0)},
      {"mean", {num(1), num(2)}, flt(1.5)},
      {"avg", {num(2), num(4)}, flt(3.0)},
      {"mean", {dur(1), txt("PT2S")}, dur(1, 500000000)},
      {"mean", {dur(-1), dur(0)}, dur(-1, 500000000)},
      {"mean", {dur(kMax), dur(kMax)}, dur(kMax)},
      {"mean", {dur(1), Value::null()}, Value::null()},
      {"mean", {km(5), km(7)}, km(6)},
      {"mean", {}, Value::null()},
      {"mean", {txt("x")}, Value::null()},
  });
}

// An odd count gives the middle item and an even count the floating mean of the middle two.
// Durations are skipped here, not counted as seconds. Variance divides by the item count: 1 to 4
// have mean 2.5 and squared deviations adding up to 5, so 5 / 4 = 1.25. For 1 km and 3 km it is
// taken in metres, 1000 squared.
TEST(NumericAggregates, MedianAndSpread) {
  run_cases({
      {"median", {num(3), num(1), num(2)}, num(2)},
      {"median", {num(1), num(2), num(3), num(4)}, flt(2.5)},
      {"median", {num(1), flt(2.0), num(3)}, flt(2.0)},
      {"median", {flt(kNaN), num(1), num(2)}, flt(2.0)},  // NaN sorts last
      {"median", {flt(-kNaN), num(1), num(2)}, flt(1.0)},
      {"median", {dur(3600), num(5)}, flt(5.0)},
      {"median", {dur(3600)}, Value::null()},
      {"median", {dur(3600), txt("abc")}, Value::null()},
      {"median", {km(1), km(3), km(2)}, km(2)},
      {"median", {}, Value::null()},
      {"variance", {num(1), num(2), num(3), num(4)}, flt(1.25)},
      {"stddev", {num(1), num(2), num(3), num(4)}, flt(std::sqrt(1.25))},
      {"variance", {num(7)}, flt(0.0)},
      {"variance", {km(1), km(3)}, flt(1e6)},
      {"stddev", {num(1), flt(kNaN)}, flt(kNaN)},
      {"stddev", {}, Value::null()},
      {"variance", {dur(1), txt("x")}, Value::null()},
  });
}

}  // namespace
}  // namespace druvo
