/*
 * Runs table-driven checks on the operators applied to Value operands: arithmetic, comparison, the
 * coercion of literal operands, and truthiness. Short builder functions make the operands and the
 * expected results, and the tables are looped over either by a shared helper or by the test
 * itself. Arithmetic results go through same_value, which is stricter than numeric equality, so a
 * row fixes the result's kind as well as its number. Coercion is a separate step before
 * arithmetic: it looks at the expression an operand came from, whereas apply_arithmetic and
 * apply_comparison see values alone. Units are resolved throughout by the normalise_units function
 * handed to each call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "druvo/exec/arithmetic.hpp"
#include "druvo/exec/coerce_operand.hpp"
#include "druvo/exec/comparison.hpp"
#include "druvo/exec/regex_cache.hpp"
#include "druvo/exec/truthiness.hpp"
#include "druvo/quantity/normalise_units.hpp"
#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "druvo/value/value.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// 2^63 is one more than kMax and has an exact double, while kMax itself has none and rounds up to
// this value. The limit tests rely on that to tell an Int result of kMax from a Float that
// overflowed to 2^63.
constexpr double kTwoTo63 = 9223372036854775808.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kDay = 86400;

Value N() {
  return Value::null();
}
Value B(bool b) {
  return Value::boolean(b);
}
Value I(std::int64_t n) {
  return Value::integer(n);
}
Value F(double x) {
  return Value::floating(x);
}
Value T(const char* text) {
  return Value::text(text);
}
Value list(std::vector<Value> items) {
  return Value::list(std::move(items));
}
// Holds one entry, so it counts as a non-empty container in the truthiness table; the empty record
// is built there directly.
Value record() {
  Value::Record entries;
  entries.push_back({"a", I(1)});
  return Value::record(std::move(entries));
}
// The nanoseconds count forward from the seconds, also below zero: minus one and a half seconds is
// dur(-2, 500000000), since -2 + 0.5 = -1.5.
Value dur(std::int64_t secs, std::uint32_t nanos = 0) {
  return Value::duration(Duration{secs, nanos});
}
// With no offset given the instant carries none, which differs from an offset of zero as a stored
// value.
Value at(std::int64_t secs, std::uint32_t nanos = 0, std::optional<std::int16_t> offset = {}) {
  return Value::instant(Instant{secs, nanos, offset});
}
// An instant as its text reads, offset included.
Value when(const char* text) {
  const auto instant = parse_instant(text);
  // EXPECT is used because ASSERT needs a function returning void. The null returned on failure
  // keeps the empty optional from being dereferenced, and the row that uses it goes on to be
  // checked.
  EXPECT_TRUE(instant.has_value()) << text;
  return instant ? Value::instant(*instant) : Value::null();
}
// A quantity as its text reads, with its written form.
Value qty(const char* text) {
  auto quantity = parse_quantity(text, normalise_units);
  EXPECT_TRUE(quantity.has_value()) << text;
  return quantity ? Value::quantity(std::move(*quantity)) : Value::null();
}
// Leaves the written form empty, as expected of a sum or difference: 5 km + 300 m is 5300 m and
// keeps neither operand's unit of writing.
Value computed(double magnitude, const char* unit) {
  return Value::quantity(Quantity{unit, magnitude, std::nullopt});
}
// Takes both forms: the magnitude in the normalised unit and the number beside the unit it was
// written in, so 10 km is written(10000, "m", 10, "km"). The two must agree, as nothing here
// derives one from the other.
Value written(double magnitude, const char* unit, double number, const char* written_unit) {
  return Value::quantity(Quantity{unit, magnitude, WrittenQuantity{number, written_unit}});
}

// The type name goes in front so that a failure message tells apart values of different kinds
// whose JSON looks alike.
std::string describe(const Value& value) {
  return std::string(value.type_name()) + " " + value_to_json(value);
}

// Structural equality with NaN equal to NaN and the sign of zero told apart, so that the type
// and the exact float both count.
bool same_value(const Value& a, const Value& b) {
  // Comparing kinds first makes Int 2 and Float 2.0 differ, which lets a row such as 6 div 3
  // insist on a Float.
  if (a.kind() != b.kind()) return false;
  if (a.is_float()) {
    const double x = a.as_float();
    const double y = b.as_float();
    // NaN is unequal to itself under ==, so it is settled here: two NaNs match, and one NaN beside
    // a number does not.
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    // 0.0 == -0.0 holds in floating point, so the sign bit is what separates the two zeros.
    return x == y && std::signbit(x) == std::signbit(y);
  }
  if (a.is_quantity()) {
    const Quantity& p = a.as_quantity();
    const Quantity& q = b.as_quantity();
    // The written form takes part, so a result that has the right magnitude but lost or gained its
    // written unit fails. Magnitudes use plain ==, hence a NaN magnitude would match nothing.
    return p.unit == q.unit && p.magnitude == q.magnitude && p.written == q.written;
  }
  return a == b;
}

const char* op_text(ArithOp op) {
  // Indexed by the enumerator's number, so the texts must stand in the order in which ArithOp
  // declares its operators; a new operator needs its text here too.
  static const char* const kTexts[] = {"+", "-", "*", "div", "idiv", "mod"};
  return kTexts[static_cast<int>(op)];
}

// One row reads as left op right = expected, with a null expected where the operation has no
// result.
struct ArithCase {
  ArithOp op;
  Value left;
  Value right;
  Value expected;
};

// Applies the operator straight to the values without coercing literals, so text operands behave
// here like texts from data. A failing row does not stop the rows after it.
void expect_arithmetic(const std::vector<ArithCase>& cases) {
  for (const ArithCase& c : cases) {
    // The trace lives for one turn of the loop and names the operands and operator in any failure
    // below it, which is the only way to find the row in a table.
    SCOPED_TRACE(describe(c.left) + " " + op_text(c.op) + " " + describe(c.right));
    const Value got = apply_arithmetic(c.op, c.left, c.right, normalise_units);
    EXPECT_TRUE(same_value(got, c.expected))
        << "got " << describe(got) << ", expected " << describe(c.expected);
  }
}

using A = ArithOp;

// Integer division truncates towards zero and the remainder takes the sign of the left operand, so
// the two fit together: -7 idiv 2 is -3 and -7 mod 2 is -1, as -3 * 2 - 1 = -7. A quotient by idiv
// is an Int even for Float operands: 7.5 idiv 2 is 3.75, cut to Int 3.
TEST(OperatorArithmeticTest, IntegersAndFloats) {
  expect_arithmetic({
      {A::Add, I(2), I(3), I(5)},
      {A::Sub, I(2), I(3), I(-1)},
      {A::Mul, I(-4), I(3), I(-12)},
      {A::Div, I(7), I(2), F(3.5)},
      {A::Div, I(6), I(3), F(2.0)},  // always fractional: a Float even when exact
      {A::IntDiv, I(7), I(2), I(3)},
      {A::IntDiv, I(-7), I(2), I(-3)},
      {A::Mod, I(-7), I(2), I(-1)},
      {A::Mod, I(7), I(-2), I(1)},
      {A::Add, I(1), F(0.5), F(1.5)},
      {A::IntDiv, F(7.5), I(2), I(3)},
      {A::IntDiv, F(-7.5), I(2), I(-3)},
      {A::Mod, F(7.5), I(2), F(1.5)},
      {A::Mod, F(-7.5), I(2), F(-1.5)},  // truncated remainder; the IEEE one would be 0.5
      {A::Mod, F(5.5), F(-2), F(1.5)},
      {A::Div, I(1), F(kNaN), F(kNaN)},
      {A::Add, F(kInf), F(-kInf), F(kNaN)},
  });
}

// A zero divisor gives null instead of an infinity or a NaN, whether it is Int 0, 0.0 or -0.0. The
// last row guards the other side: a zero dividend is an ordinary division and gives Float 0.0 with
// a positive sign.
TEST(OperatorArithmeticTest, ZeroDivisorsGiveNull) {
  expect_arithmetic({
      {A::Div, I(1), I(0), N()},
      {A::Div, F(1.0), I(0), N()},
      {A::Div, I(1), F(-0.0), N()},
      {A::IntDiv, I(1), F(0.0), N()},
      {A::IntDiv, I(1), I(0), N()},
      {A::Mod, I(1), I(0), N()},
      {A::Mod, F(1.5), F(-0.0), N()},
      {A::Div, I(0), I(1), F(0.0)},
  });
}

// An Int result that leaves 64 bits turns into a Float instead of wrapping: kMax + 1 gives 2^63.
// Results that just fit stay Int, as -1 - kMin = 2^63 - 1 = kMax. In C++ both kMin / -1 and kMin %
// -1 are undefined on 64-bit integers, so idiv and mod each have a row for them. For kMin mod
// kMax, -2^63 = -1 * (2^63 - 1) - 1 leaves -1.
TEST(OperatorArithmeticTest, IntegerLimits) {
  expect_arithmetic({
      {A::Add, I(kMax), I(1), F(kTwoTo63)},
      {A::Add, I(kMax), I(0), I(kMax)},
      {A::Sub, I(kMin), I(1), F(-kTwoTo63)},
      {A::Sub, I(0), I(kMin), F(kTwoTo63)},
      {A::Sub, I(-1), I(kMin), I(kMax)},
      {A::Mul, I(kMax), I(2), F(2.0 * kTwoTo63)},
      {A::Mul, I(kMin), I(-1), F(kTwoTo63)},
      {A::IntDiv, I(kMin), I(-1), F(kTwoTo63)},
      {A::IntDiv, I(kMin), I(1), I(kMin)},
      {A::Mod, I(kMin), I(-1), I(0)},
      {A::Mod, I(kMin), I(kMax), I(-1)},
      {A::Div, I(kMin), I(-1), F(kTwoTo63)},
      // A float quotient within reach of an Int becomes one, 2^63 saturating; beyond it, or
      // NaN, it stays a float.
      {A::IntDiv, F(kTwoTo63), I(1), I(kMax)},
      {A::IntDiv, F(-kTwoTo63), I(1), I(kMin)},
      {A::IntDiv, F(1e300), I(1), F(1e300)},
      {A::IntDiv, F(-1e300), I(1), F(-1e300)},
      {A::IntDiv, F(kInf), I(2), F(kInf)},
      {A::IntDiv, F(kNaN), I(2), F(kNaN)},
  });
}

// A text counts as a number when all of it reads as one after trimming, and it is an Int if it
// fits: "3" + 4 is Int 7, while "3" * "2.5" is Float 7.5. Booleans, nulls, lists and records are
// not turned into numbers, so true + 1 is null and not 2.
TEST(OperatorArithmeticTest, TextsAndOtherKinds) {
  expect_arithmetic({
      {A::Add, T("3"), I(4), I(7)},
      {A::Add, T(" 3 "), I(4), I(7)},
      {A::Mul, T("3"), T("2.5"), F(7.5)},
      {A::Add, T("99999999999999999999"), I(0), F(1e20)},  // beyond 64 bits: a float
      {A::Add, T("abc"), I(1), N()},
      {A::Add, T("1e999"), I(1), N()},  // not finite
      {A::Add, T(""), I(1), N()},
      {A::Add, B(true), I(1), N()},
      {A::Add, N(), I(1), N()},
      {A::Add, list({I(1)}), I(1), N()},
      {A::Add, record(), I(1), N()},
      {A::Mul, I(2), N(), N()},
  });
}

// Scaling by a plain number changes both forms, so 5 km * 2 has the magnitude 10000 m and is still
// written as 10 km. Sums and differences work on the normalised magnitudes, 5000 + 300 = 5300 m,
// and need the same unit on both sides. Beside a quantity a text may be a factor ("2") or another
// quantity ("300 m"), depending on the operator. Dividing a number by a quantity, idiv and mod
// give null.
TEST(OperatorArithmeticTest, Quantities) {
  expect_arithmetic({
      {A::Mul, qty("5 km"), I(2), written(10000, "m", 10, "km")},
      {A::Mul, I(2), qty("5 km"), written(10000, "m", 10, "km")},
      {A::Mul, qty("5 km"), T("2"), written(10000, "m", 10, "km")},
      {A::Div, qty("5 km"), I(2), written(2500, "m", 2.5, "km")},
      {A::Div, computed(10, "m"), F(4), computed(2.5, "m")},
      {A::Div, qty("5 km"), I(0), N()},
      {A::Div, qty("5 km"), F(-0.0), N()},
      {A::Add, qty("5 km"), T("300 m"), computed(5300, "m")},
      {A::Sub, qty("5 km"), qty("300 m"), computed(4700, "m")},
      {A::Add, T("300 m"), qty("5 km"), computed(5300, "m")},
      {A::Add, qty("5 km"), qty("2 kg"), N()},
      {A::Add, qty("5 km"), I(3), N()},
      {A::Add, qty("5 km"), T("abc"), N()},
      {A::Mul, qty("5 km"), qty("5 km"), N()},
      {A::Mul, qty("5 km"), T("abc"), N()},
      {A::Div, I(10), qty("5 km"), N()},
      {A::IntDiv, qty("5 km"), I(2), N()},
      {A::Mod, qty("5 km"), I(2), N()},
  });
}

// Seconds and nanoseconds are normalised after each operation: 0.6 s + 0.5 s carries to dur(1,
// 100000000), and a moment minus one a nanosecond later borrows to dur(-1, 999999999). February
// 2024 has 29 days, hence the 29 * kDay. An instant takes a duration on either side of a plus, but
// only on the left of a minus.
TEST(OperatorArithmeticTest, InstantsAndDurations) {
  const Value new_year = when("2024-01-01T00:00:00+01:00");
  expect_arithmetic({
      // The instant's offset is kept, whichever side it stands on.
      {A::Add, new_year, dur(kDay), when("2024-01-02T00:00:00+01:00")},
      {A::Add, dur(kDay), new_year, when("2024-01-02T00:00:00+01:00")},
      {A::Sub, new_year, dur(kDay), when("2023-12-31T00:00:00+01:00")},
      // A difference of moments, whatever the offsets.
      {A::Sub, when("2024-03-01"), when("2024-02-01T00:00:00Z"), dur(29 * kDay)},
      {A::Sub, at(0, 0), at(0, 1), dur(-1, 999999999)},
      {A::Add, dur(0, 600000000), dur(0, 500000000), dur(1, 100000000)},
      {A::Sub, dur(3600), dur(5400), dur(-1800)},
      {A::Mul, dur(3600), F(1.5), dur(5400)},
      {A::Mul, F(1.5), dur(3600), dur(5400)},
      {A::Mul, dur(3600), T("2"), dur(7200)},
      {A::Mul, dur(1), F(-1.5), dur(-2, 500000000)},
      {A::Div, dur(3600), I(4), dur(900)},
      {A::Div, dur(1), I(4), dur(0, 250000000)},
      {A::Div, dur(3600), I(0), N()},
      {A::Div, dur(3600), F(-0.0), N()},
      {A::Div, dur(3600), T("0"), N()},
      // Combinations without a meaning.
      {A::Add, new_year, I(5), N()},
      {A::Add, new_year, new_year, N()},
      {A::Sub, dur(1), new_year, N()},
      {A::Mul, new_year, dur(1), N()},
      {A::Mul, new_year, I(2), N()},
      {A::Mul, dur(1), dur(1), N()},
      {A::Div, dur(1), dur(1), N()},
      {A::Div, I(1), dur(1), N()},
      {A::IntDiv, dur(10), I(2), N()},
      {A::Mod, dur(10), I(3), N()},
      {A::Add, new_year, qty("5 km"), N()},
      {A::Mul, dur(1), qty("5 km"), N()},
      {A::Add, dur(1), B(true), N()},
      {A::Add, dur(1), N(), N()},
  });
}

// Scaling saturates where sums give null: an infinite or huge factor ends at kMax or kMin whole
// seconds with no nanoseconds, and NaN gives the zero duration. Callers therefore cannot take a
// null as the sign of an overflow in * or div.
TEST(OperatorArithmeticTest, DurationScalingByFloatSeconds) {
  expect_arithmetic({
      {A::Mul, dur(1), F(kNaN), dur(0)},
      {A::Mul, dur(1), F(kInf), dur(kMax)},
      {A::Mul, dur(1), F(-kInf), dur(kMin)},
      {A::Mul, dur(1), F(1e30), dur(kMax)},
      {A::Div, dur(1), F(kNaN), dur(0)},
      // Just below zero the fraction rounds to a whole second, which carries.
      {A::Mul, dur(1), F(-1e-18), dur(0)},
  });
}

TEST(OperatorArithmeticTest, TemporalOverflowGivesNull) {
  expect_arithmetic({
      {A::Add, dur(kMax), dur(1), N()},
      {A::Add, dur(kMax, 600000000), dur(0, 500000000), N()},  // the carry overflows
      {A::Sub, dur(kMin), dur(0, 1), N()},                     // the borrow overflows
      {A::Sub, dur(kMin), dur(1), N()},
      {A::Add, at(kMax), dur(1), N()},
      {A::Sub, at(0), at(kMin), N()},
      {A::Sub, at(-1), at(kMin), N()},
      {A::Sub, dur(-1), dur(kMin), N()},
      {A::Add, dur(kMax - 1, 600000000), dur(0, 500000000), dur(kMax, 100000000)},
  });
}

// A text is read as time only because an instant or a duration stands on the other side, and no
// literal coercion takes part. Either side may be the text: "PT1H" + 60 s gives 3660 s. A text
// that reads as no time, such as "tomorrow", gives null.
TEST(OperatorArithmeticTest, DataTextsBesideTimeAreReadForSumsAndDifferences) {
  const Value feb = when("2024-02-01");
  expect_arithmetic({
      {A::Sub, T("2024-03-01"), feb, dur(29 * kDay)},
      {A::Add, feb, T("P1D"), when("2024-02-02")},
      {A::Add, feb, T(" 1h30min "), at(feb.as_instant_payload().secs + 5400)},
      {A::Sub, dur(3600), T("PT30M"), dur(1800)},
      {A::Add, T("PT1H"), dur(60), dur(3660)},
      // An instant text beside an instant gives instant + instant, which has no meaning.
      {A::Add, feb, T("2024-03-01"), N()},
      {A::Add, feb, T("tomorrow"), N()},
      // Only "+" and "-" read texts as time.
      {A::Mul, dur(60), T("PT1H"), N()},
      {A::Div, T("PT1H"), dur(60), N()},
      {A::IntDiv, feb, T("P1D"), N()},
      {A::Mod, dur(60), T("PT1M"), N()},
  });
}

// --- literal operands ---------------------------------------------------------------------

Expr literal(Value value) {
  // Wraps a value in the node that marks it as written in the query itself, which is what
  // coerce_literal_operand looks for in its first argument.
  return Expr(Expr::Literal{std::move(value)});
}

// Time is tried before quantities, so "5min" becomes 300 seconds and not a quantity. A text that
// is neither comes back unchanged, "42" included, since reading numbers is left to the operator.
TEST(CoerceOperandTest, LiteralTextsReadAsTimeThenQuantity) {
  struct Case {
    Value value;
    Value expected;
  };
  const std::vector<Case> cases = {
      {T("2024-03-01"), when("2024-03-01")},
      {T("P1D"), dur(kDay)},
      {T("5min"), dur(300)},
      {T("1h30min"), dur(5400)},
      // The unit resolver leaves pure time units to durations, so with a blank this is text.
      {T("5 min"), T("5 min")},
      {T("5 km"), written(5000, "m", 5, "km")},
      {T("hello"), T("hello")},
      {T("42"), T("42")},
      {I(5), I(5)},
      {N(), N()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.value));
    // The same value goes in twice, first under a literal node and then under a topic node, so the
    // difference in result can come from the expression alone.
    const Value got = coerce_literal_operand(literal(c.value), c.value, normalise_units);
    EXPECT_TRUE(same_value(got, c.expected)) << "got " << describe(got);
    // An operand that is not a literal keeps its value as it is.
    const Value kept = coerce_literal_operand(Expr(Expr::Topic{}), c.value, normalise_units);
    EXPECT_TRUE(same_value(kept, c.value)) << "got " << describe(kept);
  }
}

TEST(CoerceOperandTest, LiteralOperandsInArithmetic) {
  // Coerces each side by its own expression and then applies the operator, so a literal can stand
  // beside an operand from data.
  const auto apply = [](ArithOp op, const Expr& lhs, const Value& left, const Expr& rhs,
                        const Value& right) {
    return apply_arithmetic(op, coerce_literal_operand(lhs, left, normalise_units),
                            coerce_literal_operand(rhs, right, normalise_units), normalise_units);
  };
  const Expr data = Expr(Expr::Topic{});
  EXPECT_TRUE(
      same_value(apply(A::Add, literal(T("5 km")), T("5 km"), literal(T("300 m")), T("300 m")),
                 computed(5300, "m")));
  // The same two texts that gave 5300 m as literals give null as data: neither is a number, and
  // with no quantity or time beside them apply_arithmetic does not read them as one.
  EXPECT_TRUE(same_value(apply(A::Add, data, T("5 km"), data, T("300 m")), N()));
  EXPECT_TRUE(
      same_value(apply(A::Sub, literal(T("2024-03-01")), T("2024-03-01"), data, when("2024-02-01")),
                 dur(29 * kDay)));
}

// An empty optional means that the operand is not a time at all, which is a different answer from
// a null Value. "5" has no unit and 5 km is no time, so both are turned down, as are bare numbers.
TEST(CoerceOperandTest, TemporalOperandReadsOnlyTime) {
  struct Case {
    Value value;
    std::optional<Value> expected;
  };
  const std::vector<Case> cases = {
      {at(5, 1, 60), at(5, 1, 60)},
      {dur(-2, 500000000), dur(-2, 500000000)},
      {T("2024-01-01"), when("2024-01-01")},
      {T("PT1H"), dur(3600)},
      {T("90s"), dur(90)},
      {T("5 km"), std::nullopt},
      {T("5"), std::nullopt},
      {I(5), std::nullopt},
      {F(1.5), std::nullopt},
      {qty("5 km"), std::nullopt},
      {N(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.value));
    const auto got = coerce_temporal_operand(c.value, normalise_units);
    EXPECT_EQ(got.has_value(), c.expected.has_value());
    // Leaves rows whose presence differs, already reported above, so that past this point both
    // optionals are filled or both are empty and c.expected can be dereferenced.
    if (got.has_value() != c.expected.has_value()) continue;
    if (got) {
      EXPECT_TRUE(same_value(*got, *c.expected)) << "got " << describe(*got);
    }
  }
}

// --- comparisons --------------------------------------------------------------------------

struct CmpCase {
  Value left;
  CmpOp op;
  Value right;
  bool expected;
};

// Like op_text, this depends on the texts following the declaration order of CmpOp.
const char* cmp_text(CmpOp op) {
  static const char* const kTexts[] = {"=", "!=", "<", "<=", ">", ">=", "=~", "!~", "*="};
  return kTexts[static_cast<int>(op)];
}

// Without a cache argument the null pointer is passed on, so these comparisons must work with no
// cache as well as with one.
void expect_comparisons(const std::vector<CmpCase>& cases, RegexCache* cache = nullptr) {
  for (const CmpCase& c : cases) {
    SCOPED_TRACE(describe(c.left) + " " + cmp_text(c.op) + " " + describe(c.right));
    EXPECT_EQ(apply_comparison(c.left, c.op, c.right, normalise_units, cache), c.expected);
  }
}

using C = CmpOp;

// Two texts that both read as numbers compare as numbers: "10" is above "9", though byte by byte
// it would come first. Beside a number, a text like "abc" has no order, so < and > are both false
// and != is true. The text "\xc3\xa9" starts with byte 195, above the 97 of "a"; as a signed char
// it would be -61 and sort below.
TEST(ComparisonTest, NumbersAndTexts) {
  expect_comparisons({
      {T("10"), C::Gt, T("9"), true},  // both read as numbers
      {T("abc"), C::Lt, T("abd"), true},
      {T("abc"), C::Lt, I(5), false},
      {T("abc"), C::Gt, I(5), false},
      {T("abc"), C::Ne, I(5), true},
      {T("abc"), C::Eq, I(5), false},
      {T("1.0"), C::Eq, I(1), true},
      {T(" 1"), C::Eq, T("1"), true},   // numbers are trimmed...
      {T(" a"), C::Eq, T("a"), false},  // ...texts are not
      {T("ab"), C::Lt, T("abc"), true},
      {T("abc"), C::Ge, T("ab"), true},
      {T("a"), C::Lt, T("\xc3\xa9"), true},  // bytes compare unsigned
      {T("abc"), C::Le, T("abc"), true},
      {F(1.0), C::Eq, I(1), true},
      {I(1), C::Le, F(1.5), true},
      {I(2), C::Ge, F(1.5), true},
      {I(2), C::Le, F(1.5), false},
      {F(kNaN), C::Eq, F(kNaN), false},
      {F(kNaN), C::Ne, F(kNaN), true},
      {F(kNaN), C::Lt, I(1), false},
      {F(kNaN), C::Ge, I(1), false},
      {F(kInf), C::Gt, I(kMax), true},
      {T("5 km"), C::Eq, T("5000 m"), false},  // texts alone are never read as quantities
  });
}

// Equality and order are separate questions here. Null equals null, yet <= between them is false
// because nulls have no order, and the same goes for booleans. Lists and records equal nothing,
// not even the same contents, so != is true for them. Do not rewrite <= as "less or equal by =".
TEST(ComparisonTest, NullBooleansAndContainers) {
  expect_comparisons({
      {N(), C::Eq, N(), true},
      {N(), C::Lt, N(), false},
      {N(), C::Le, N(), false},
      {N(), C::Ne, N(), false},
      {N(), C::Eq, I(0), false},
      {N(), C::Ne, T(""), true},
      {B(true), C::Eq, B(true), true},
      {B(true), C::Eq, B(false), false},
      {B(true), C::Lt, B(false), false},
      {B(false), C::Lt, B(true), false},
      {B(true), C::Eq, I(1), false},
      {list({I(1)}), C::Eq, list({I(1)}), false},
      {list({I(1)}), C::Ne, list({I(1)}), true},
      {list({I(1)}), C::Le, list({I(1)}), false},
      {record(), C::Eq, record(), false},
  });
}

// A plain number is compared with the normalised magnitude of a quantity and with the seconds of
// an instant or duration, fraction included: at(-2, 500000000) equals -1.5. An instant and a
// duration stay unequal and unordered even when their seconds agree. Different units are unequal
// and unordered.
TEST(ComparisonTest, QuantitiesInstantsAndDurations) {
  const Value new_year = when("2024-01-01T00:00:00Z");
  const std::int64_t new_year_secs = new_year.as_instant_payload().secs;
  expect_comparisons({
      {qty("5 km"), C::Eq, T("5000 m"), true},
      {qty("5 km"), C::Gt, I(3), true},  // 3 against the magnitude 5000
      {qty("5 km"), C::Le, T("5000 m"), true},
      {qty("5 km"), C::Eq, qty("5 kg"), false},
      {qty("5 km"), C::Ne, qty("5 kg"), true},
      {qty("5 km"), C::Lt, qty("5 kg"), false},
      {qty("5 km"), C::Gt, T("abc"), false},
      {computed(kNaN, "m"), C::Le, computed(kNaN, "m"), false},
      {new_year, C::Eq, I(new_year_secs), true},
      {I(new_year_secs + 1), C::Gt, new_year, true},
      {new_year, C::Eq, T("2024-01-01T01:00:00+01:00"), true},  // offsets are ignored
      {at(5, 0, 60), C::Eq, at(5, 0, std::nullopt), true},
      {at(5, 0), C::Lt, at(5, 1), true},
      {at(-1, 999999999), C::Lt, at(0, 0), true},
      {at(-2, 500000000), C::Eq, F(-1.5), true},
      {new_year, C::Eq, F(kInf), false},
      {new_year, C::Ne, F(kInf), true},
      {new_year, C::Eq, dur(new_year_secs), false},
      {new_year, C::Lt, dur(new_year_secs + 1), false},
      {new_year, C::Gt, T("abc"), false},
      {dur(60), C::Eq, I(60), true},
      {dur(60), C::Eq, T("PT1M"), true},
      {dur(60), C::Eq, T("1min"), true},
      {dur(-2, 500000000), C::Eq, F(-1.5), true},
      {dur(60), C::Lt, T("PT1H"), true},
      {dur(60), C::Gt, dur(59, 999999999), true},
      {dur(60), C::Eq, qty("60 m"), false},
      {dur(0), C::Eq, N(), false},
      {dur(0), C::Ne, N(), true},
  });
}

// Numbers are matched and searched by their text, so 123 contains 2, and a list is searched as its
// items joined by a comma and a blank. !~ is not simply the opposite of =~: a pattern that does
// not compile makes both false. Null contains nothing, not even the empty text, which Int 0 does
// contain.
TEST(ComparisonTest, RegularExpressionsAndContainment) {
  const std::vector<CmpCase> cases = {
      {T("hello"), C::Match, T("^h"), true},    {T("hello"), C::NotMatch, T("^h"), false},
      {T("hello"), C::Match, T("l+o$"), true},  {I(123), C::Match, T("2"), true},
      {N(), C::Match, T("x"), false},           {N(), C::NotMatch, T("x"), true},
      {T("a"), C::Match, T("("), false},  // does not compile: false both ways
      {T("a"), C::NotMatch, T("("), false},     {I(123), C::Contains, I(2), true},
      {T("abc"), C::Contains, T(""), true},     {I(0), C::Contains, T(""), true},
      {T("abc"), C::Contains, T("abd"), false}, {list({I(1), I(2)}), C::Contains, T("1, 2"), true},
      {N(), C::Contains, T(""), false},         {T("abc"), C::Contains, N(), false},
  };
  expect_comparisons(cases);
  // A pattern cache changes no answer.
  RegexCache cache;
  expect_comparisons(cases, &cache);
  // The second pass with the same cache meets patterns the first has already been through,
  // including the one that does not compile.
  expect_comparisons(cases, &cache);
}

// Equality cannot be derived from the order: two trues are equal and two nulls are equal, yet both
// pairs are Unordered. Code that needs equality has to ask operands_equal.
TEST(ComparisonTest, OrderAndEqualityOutcomes) {
  struct Case {
    Value left;
    Value right;
    Ordering order;
    bool equal;
  };
  const std::vector<Case> cases = {
      {I(1), I(2), Ordering::Less, false},
      {T("b"), T("a"), Ordering::Greater, false},
      {dur(1), T("PT1S"), Ordering::Equal, true},
      {F(kNaN), F(1), Ordering::Unordered, false},
      {T("abc"), I(5), Ordering::Unordered, false},
      {B(false), B(true), Ordering::Unordered, false},
      {B(true), B(true), Ordering::Unordered, true},
      {N(), N(), Ordering::Unordered, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.left) + " vs " + describe(c.right));
    EXPECT_EQ(operands_order(c.left, c.right, normalise_units), c.order);
    EXPECT_EQ(operands_equal(c.left, c.right, normalise_units), c.equal);
  }
}

// --- truthiness ---------------------------------------------------------------------------

TEST(TruthinessTest, ByKind) {
  struct Case {
    Value value;
    bool expected;
  };
  // Zero is false for numbers, durations and quantity magnitudes, and NaN is true because it is
  // not zero. Texts and containers go by being empty, not by what they hold, so "0", "false" and a
  // list holding only null are true. An instant at second 0 is still a moment and is true, while
  // one nanosecond is enough to make a duration true.
  const std::vector<Case> cases = {
      {N(), false},
      {B(false), false},
      {B(true), true},
      {I(0), false},
      {I(-1), true},
      {F(0.0), false},
      {F(-0.0), false},
      {F(kNaN), true},
      {F(0.5), true},
      {T(""), false},
      {T("0"), true},
      {T("false"), true},
      {list({}), false},
      {list({N()}), true},
      {list({B(false)}), true},
      {Value::record({}), false},
      {record(), true},
      {at(0), true},
      {dur(0), false},
      {dur(0, 1), true},
      {dur(-1, 0), true},
      {computed(0.0, "m"), false},
      {computed(kNaN, "m"), true},
      {qty("5 km"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.value));
    EXPECT_EQ(is_truthy(c.value), c.expected);
  }
}

}  // namespace
}  // namespace druvo
