/*
 * Checks how one variant-like value type is printed, ordered and coerced, mostly by running tables
 * of inputs and expected results through a loop. Small builder functions keep the rows short, and
 * a unit lookup is passed to each ordering and quantity-operand call, so unit handling is
 * exercised with the real normaliser. The last test builds one extremely deep tree and puts it
 * through copying, comparison, printing and destruction. The tests share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "druvo/quantity/normalise_units.hpp"
#include "druvo/value/coercions.hpp"
#include "druvo/value/float_text.hpp"
#include "druvo/value/value.hpp"
#include "druvo/value/value_order.hpp"
#include "druvo/value/value_text.hpp"
#include "tests/druvo/printers.hpp"

namespace druvo {
namespace {

Value text(std::string s) {
  return Value::text(std::move(s));
}
Value integer(std::int64_t n) {
  return Value::integer(n);
}
Value flt(double d) {
  return Value::floating(d);
}
Value list(std::vector<Value> items) {
  return Value::list(std::move(items));
}
// Takes a vector of pairs instead of a map so that entry order survives and a name may occur
// twice, as the printing table needs for its repeated "a".
Value record(std::vector<std::pair<std::string, Value>> entries) {
  Value::Record out;
  for (auto& [name, value] : entries) out.push_back({name, std::move(value)});
  return Value::record(std::move(out));
}

// Passed by name as the unit resolver that value_order and quantity_operands take.
std::optional<ResolvedUnit> units(std::string_view unit) {
  return normalise_units(unit);
}

// The expected text has the fewest digits that read back as the same double, never with an
// exponent. 9007199254740993.0 is 2^53 + 1, which no double can hold, so the literal itself
// already rounds to 9007199254740992. Negative zero keeps its sign, while NaN loses it.
TEST(FloatText, ShortestDigitsWrittenPositionally) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {-0.0, "-0"},
      {0.0, "0"},
      {1e16, "10000000000000000"},
      {1e21, "1000000000000000000000"},
      {1e23, "100000000000000000000000"},
      {1e-7, "0.0000001"},
      {2.5e-5, "0.000025"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456789.125, "123456789.125"},
      {9007199254740993.0, "9007199254740992"},
      {-4.35, "-4.35"},
      {std::nan(""), "NaN"},
      {-std::nan(""), "NaN"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  for (const auto& c : cases) {
    // All rows share one expectation line, so the trace is what tells which row failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(float_text(c.value), c.text);
  }
  // The extremes keep every digit.
  EXPECT_EQ(float_text(5e-324), "0." + std::string(323, '0') + "5");
  // The 17 significant digits followed by 292 zeros give the 309 digits of the largest finite
  // double.
  EXPECT_EQ(float_text(1.7976931348623157e308), "17976931348623157" + std::string(292, '0'));
}

// Display joins list items with ", " and flattens nested lists, and null or an empty list adds no
// text, hence the leading ", " and the "1, , 2". A record switches to its JSON form even inside a
// displayed list. Durations hold floored seconds plus non-negative nanoseconds: -2 s and
// 500,000,000 ns make -1.5 s. A quantity prints as it was written, 5 km, not as its stored 5000 m.
TEST(ValueText, DisplayAndJsonOfEveryKind) {
  const struct {
    Value value;
    const char* display;
    const char* json;
  } cases[] = {
      {Value::null(), "", "null"},
      {Value::boolean(true), "true", "true"},
      {integer(-42), "-42", "-42"},
      {flt(2.5), "2.5", "2.5"},
      {flt(std::numeric_limits<double>::infinity()), "inf", "inf"},
      {text("a\"b"), "a\"b", R"("a\"b")"},
      {list({}), "", "[]"},
      {list({Value::null(), integer(1), text("a"), list({integer(2), integer(3)})}), ", 1, a, 2, 3",
       R"([null, 1, "a", [2, 3]])"},
      {list({integer(1), list({}), integer(2)}), "1, , 2", "[1, [], 2]"},
      {list({record({{"k", integer(1)}}), text("x")}), R"({"k": 1}, x)", R"([{"k": 1}, "x"])"},
      {record({}), "{}", "{}"},
      {record({{"a", integer(1)}, {"b", integer(2)}}), R"({"a": 1, "b": 2})",
       R"({"a": 1, "b": 2})"},
      {record({{"a", integer(1)}, {"a", list({Value::boolean(false)})}}),
       R"({"a": 1, "a": [false]})", R"({"a": 1, "a": [false]})"},
      {Value::instant(Instant{1709296200, 250'000'000, 0}), "2024-03-01T12:30:00.25Z",
       R"("2024-03-01T12:30:00.25Z")"},
      {Value::instant(Instant{1709251200, 0, std::nullopt}), "2024-03-01", R"("2024-03-01")"},
      {Value::duration(Duration{5400, 0}), "PT1H30M", R"("PT1H30M")"},
      {Value::duration(Duration{-2, 500'000'000}), "-PT1.5S", R"("-PT1.5S")"},
      {Value::quantity(Quantity{"m", 5000, WrittenQuantity{5, "km"}}), "5 km", R"("5 km")"},
      {byte_quantity(1024), "1024 B", R"("1024 B")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    EXPECT_EQ(display_value(c.value), c.display);
    EXPECT_EQ(value_to_json(c.value), c.json);
  }
}

TEST(ValueText, QuoteText) {
  EXPECT_EQ(quote_text(""), "\"\"");
  EXPECT_EQ(quote_text("\t\"\x01"), R"("\t\"\u0001")");
  EXPECT_EQ(quote_text("\\\n\r\x0c\x1f\x7f/é"), "\"\\\\\\n\\r\\u000c\\u001f\x7f/é\"");
}

// The ranks run null, booleans, numbers, other texts, lists, records. Texts that read as finite
// numbers sort among the numbers, so " 1e2 " counts as 100, but "inf" stays an ordinary text. NaN
// comes after every other number.
TEST(ValueOrder, RanksAndNumericTexts) {
  // Each row is strictly less than the next.
  const std::vector<Value> ascending = {
      Value::null(),
      Value::boolean(false),
      Value::boolean(true),
      flt(-std::numeric_limits<double>::infinity()),
      flt(-0.0),
      flt(0.0),
      integer(9),
      text("10"),
      text(" 1e2 "),
      flt(std::nan("")),
      text("B"),
      text("a"),
      text("abc"),
      text("abcd"),
      text("inf"),
      text("x10"),
      list({integer(1)}),
      record({{"a", integer(1)}}),
  };
  // Only neighbours are compared, in both directions, so a new row must be inserted exactly where
  // it sorts.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    SCOPED_TRACE(display_value(ascending[i]) + " < " + display_value(ascending[i + 1]));
    EXPECT_EQ(value_order(ascending[i], ascending[i + 1], units), std::strong_ordering::less);
    EXPECT_EQ(value_order(ascending[i + 1], ascending[i], units), std::strong_ordering::greater);
  }
}

TEST(ValueOrder, EqualAcrossKinds) {
  // The Int 60, the Float 60.0, the text " 60 ", one minute and "PT1M" are one key.
  const std::vector<Value> sixty = {integer(60),
                                    flt(60.0),
                                    text(" 60 "),
                                    Value::duration(Duration{60, 0}),
                                    text("PT1M"),
                                    Value::instant(Instant{60, 0, 120}),
                                    text("1970-01-01T00:01:00Z")};
  // Every pair is tried both ways round, including each value with itself. The instant's offset of
  // 120 must not affect its key.
  for (const Value& a : sixty) {
    for (const Value& b : sixty) {
      EXPECT_EQ(value_order(a, b, units), std::strong_ordering::equal)
          << display_value(a) << " vs " << display_value(b);
    }
  }
  // Quantities compare by magnitude alone, units aside; quantity texts resolve their unit.
  EXPECT_EQ(value_order(Value::quantity(Quantity{"kg", 5, std::nullopt}),
                        Value::quantity(Quantity{"m", 5, std::nullopt}), units),
            std::strong_ordering::equal);
  EXPECT_EQ(value_order(text("2 km"), integer(2000), units), std::strong_ordering::equal);
  // Integers that convert to the same double are equal.
  EXPECT_EQ(value_order(integer(9007199254740993), integer(9007199254740992), units),
            std::strong_ordering::equal);
}

// Text is trimmed and becomes an integer if it fits 64 bits, otherwise a float:
// 9223372036854775808 is one past the maximum. Overflow such as 1e400 gives nothing, whereas
// 1e-400 underflows to zero. A quantity is no number, yet it yields its magnitude as a double.
TEST(Coercions, AsNumberAndAsF64) {
  const struct {
    Value value;
    std::optional<Value> number;
    std::optional<double> f64;
  } cases[] = {
      {text(" 42 "), integer(42), 42.0},
      {text("+7"), integer(7), 7.0},
      {text("4.5"), flt(4.5), 4.5},
      {text("1e3"), flt(1000), 1000.0},
      {text("9223372036854775808"), flt(9223372036854775808.0), 9223372036854775808.0},
      {text("-9223372036854775808"), integer(std::numeric_limits<std::int64_t>::min()),
       -9223372036854775808.0},
      {text("1e400"), std::nullopt, std::nullopt},
      {text("1e-400"), flt(0.0), 0.0},
      {text("inf"), std::nullopt, std::nullopt},
      {text(""), std::nullopt, std::nullopt},
      {text("-"), std::nullopt, std::nullopt},
      {text("0x10"), std::nullopt, std::nullopt},
      {Value::boolean(true), std::nullopt, std::nullopt},
      {flt(std::numeric_limits<double>::infinity()), flt(std::numeric_limits<double>::infinity()),
       std::numeric_limits<double>::infinity()},
      {Value::quantity(Quantity{"m", 3, std::nullopt}), std::nullopt, 3.0},
      {Value::duration(Duration{1, 0}), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(display_value(c.value));
    EXPECT_EQ(as_number(c.value), c.number);
    EXPECT_EQ(as_f64(c.value), c.f64);
  }
}

// Seconds are floored so nanoseconds stay non-negative: -1.5 becomes -2 s plus 500,000,000 ns.
// Numbers beyond the range clamp to the largest second, and an instant's offset is dropped. The
// text at 12:30 with offset +02:00 is 10:30 UTC.
TEST(Coercions, AsInstant) {
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const struct {
    Value value;
    std::optional<InstantSeconds> instant;
  } cases[] = {
      {integer(-5), InstantSeconds{-5, 0}},
      {flt(-1.5), InstantSeconds{-2, 500'000'000}},
      {flt(-1e-17), InstantSeconds{0, 0}},  // nanoseconds carried into the seconds
      {flt(1e300), InstantSeconds{max, 0}},
      {flt(std::nan("")), std::nullopt},
      {text("2024-03-01T12:30:00+02:00"), InstantSeconds{1709289000, 0}},
      {text("soon"), std::nullopt},
      {Value::instant(Instant{7, 9, 60}), InstantSeconds{7, 9}},
      {Value::duration(Duration{7, 0}), std::nullopt},
      {Value::null(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(display_value(c.value));
    EXPECT_EQ(as_instant(c.value), c.instant);
  }
}

// At least one side must be a quantity, and the results keep left and right order. A bare number
// or numeric text is taken in the other side's unit, and 3 km becomes 3000 to match metres.
// Differing units give nothing.
TEST(Coercions, QuantityOperands) {
  const Value five_m = Value::quantity(Quantity{"m", 5, std::nullopt});
  using Pair = std::pair<double, double>;
  EXPECT_EQ(quantity_operands(five_m, integer(2), units), Pair(5, 2));
  EXPECT_EQ(quantity_operands(text("2"), five_m, units), Pair(2, 5));
  EXPECT_EQ(quantity_operands(five_m, text("3 km"), units), Pair(5, 3000));
  EXPECT_EQ(quantity_operands(five_m, Value::quantity(Quantity{"kg", 2, std::nullopt}), units),
            std::nullopt);
  EXPECT_EQ(quantity_operands(text("3"), text("4"), units), std::nullopt);
  EXPECT_EQ(quantity_operands(five_m, Value::boolean(true), units), std::nullopt);
}

TEST(ValueTree, DeepNestingIsDestroyedCopiedAndShownWithoutRecursion) {
  constexpr int kDepth = 300'000;  // far past what recursion on an 8 MiB stack survives
  Value deep = integer(1);
  for (int i = 0; i < kDepth; ++i) {
    Value::List items;
    // Moving the tree into its new parent keeps each step cheap; copying it would make the loop
    // quadratic in the depth.
    items.push_back(std::move(deep));
    // Alternating shapes covers both container kinds. The last index is odd, so the outermost
    // value is a list holding a record.
    if (i % 2) {
      deep = Value::list(std::move(items));
    } else {
      Value::Record entries;
      entries.push_back({"k", Value::list(std::move(items))});
      deep = Value::record(std::move(entries));
    }
  }
  Value copy = deep;
  // EXPECT_TRUE keeps a failure from printing two trees of this depth.
  EXPECT_TRUE(copy == deep);
  const std::string json = value_to_json(copy);
  EXPECT_EQ(json.size(), value_to_json(deep).size());
  // The copy's outer list is flattened, so its record follows "0, " directly and opens with a
  // brace.
  EXPECT_EQ(display_value(list({integer(0), copy})).substr(0, 4), "0, {");
}

}  // namespace
}  // namespace druvo
