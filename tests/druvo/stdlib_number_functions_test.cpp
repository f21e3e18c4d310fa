/*
 * Checks the per-item functions round, floor, ceil, abs, quantity and convert against tables of
 * expected values. Each test passes its table to run_cases, which calls apply_scalar_function with
 * the shared unit lookup and compares what comes back. The comparison has no tolerance, so an
 * expected floating value must be the very double the function computes; only NaN gets special
 * treatment and equals NaN.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "druvo/stdlib/scalar_function.hpp"
#include "stdlib_test_support.hpp"

namespace druvo {
namespace {

using namespace stdlib_test;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// Its magnitude does not fit in 64 signed bits, which is why abs of it is expected to return it
// unchanged.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct NumberCase {
  const char* name;
  Value input;
  std::vector<StageArg> args;
  Value expected;
};

void run_cases(const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + describe(c.input));
    // The braces make a list of one, so a function that gives no value or two values fails the
    // case as well.
    EXPECT_SAME_VALUES(apply_scalar_function(c.name, c.args, c.input, units), {c.expected});
  }
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Integers pass through a double, so 2^53
// + 1 comes back as 2^53. With a digit count the result is floating, and 1.005 to two digits is
// 1.0 because the stored double lies just below 1.005. Infinite floats clamp to the integer
// limits, while the text "inf" gives null.
TEST(NumberFunctions, RoundFloorCeilAndAbsOfPlainNumbers) {
  run_cases({
      {"round", txt(" 2.5 "), {}, num(3)},
      {"round", flt(-2.5), {}, num(-3)},
      {"round", num(9007199254740993), {}, num(9007199254740992)},
      {"round", flt(1.005), {lit(2)}, flt(1.0)},
      {"round", num(5), {lit(2)}, flt(5.0)},
      {"round", flt(1234.5), {lit(-2)}, flt(1200.0)},
      {"round", flt(2.345), {lit("2")}, num(2)},
      {"round", flt(1e308), {lit(2)}, flt(1e308)},
      {"round", txt("1e2"), {}, num(100)},
      {"round", txt("nan"), {}, Value::null()},
      {"floor", txt("inf"), {}, Value::null()},
      {"floor", flt(kInf), {}, num(kMax)},
      {"ceil", flt(-kInf), {}, num(kMin)},
      {"floor", flt(kNaN), {}, num(0)},
      {"floor", flt(-1.5), {}, num(-2)},
      {"ceil", flt(1.2), {}, num(2)},
      {"ceil", flt(1e30), {}, num(kMax)},
      {"floor", Value::boolean(true), {}, Value::null()},
      {"floor", Value::instant(Instant{5, 0, std::nullopt}), {}, Value::null()},
      {"round", Value::null(), {}, Value::null()},
      {"abs", num(-3), {}, num(3)},
      {"abs", num(kMin), {}, num(kMin)},
      {"abs", txt("-3"), {}, flt(3.0)},
      {"abs", flt(-2.5), {}, flt(2.5)},
      {"abs", flt(-kInf), {}, flt(kInf)},
      {"abs", bare_quantity(-2, "m"), {}, Value::null()},
      {"abs", list({num(-1)}), {}, Value::null()},
  });
}

// The written number is rounded and the magnitude is then rebuilt from it: 1.21 km becomes 2 km
// and so 2000 m. Products such as 1.3 * 1000 are spelled out to get the same double as the
// function.
TEST(NumberFunctions, RoundingAQuantityKeepsItsShownUnit) {
  run_cases({
      {"ceil", written(1.21, "km", 1210, "m"), {}, written(2, "km", 2000, "m")},
      {"floor", bare_quantity(2.5, "m"), {}, written(2, "m", 2, "m")},
      {"round", written(1.26, "km", 1260, "m"), {lit(1)}, written(1.3, "km", 1.3 * 1000, "m")},
      {"round", written(-2.5, "g", -0.0025, "kg"), {}, written(-3, "g", -3 * 0.001, "kg")},
      // A written unit that no longer resolves counts with factor 1.
      {"floor", written(2.7, "furlong", 543.0, "m"), {}, written(2, "furlong", 2, "m")},
  });
}

// Converting changes only the written form, so 1500 m shown as 1.5 km keeps magnitude 1500. A
// different dimension, an unknown unit or a plain number gives null.
TEST(QuantityFunctions, ReadAndConvertQuantities) {
  run_cases({
      {"quantity", txt(" 5 km "), {}, written(5, "km", 5000, "m")},
      {"quantity", bare_quantity(3, "kg"), {}, bare_quantity(3, "kg")},
      {"quantity", txt("5 s"), {}, Value::null()},
      {"quantity", num(5), {}, Value::null()},
      {"convert", bare_quantity(1500, "m"), {lit("km")}, written(1.5, "km", 1500, "m")},
      {"convert", txt("1500 m"), {lit("km")}, written(1.5, "km", 1500, "m")},
      {"convert", bare_quantity(1500, "m"), {lit("kg")}, Value::null()},
      {"convert", bare_quantity(1500, "m"), {lit("parsec-ish")}, Value::null()},
      {"convert", bare_quantity(1500, "m"), {}, Value::null()},
      {"convert", num(5), {lit("km")}, Value::null()},
  });
}

}  // namespace
}  // namespace druvo
