/*
 * Checks the aggregates that turn a list of values into another list, along with the collator
 * choice and the measurability test related to them. Table rows run through apply_aggregate by
 * name and compare whole result lists, so order, kind and number of values all count. The last two
 * tests call stage_collator, collated_less and is_measurable directly.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "druvo/stdlib/aggregate.hpp"
#include "druvo/stdlib/is_measurable.hpp"
#include "druvo/stdlib/stage_collator.hpp"
#include "stdlib_test_support.hpp"

namespace druvo {
namespace {

using namespace stdlib_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Input and expected are both lists because an aggregate may yield no value, one or many: "first"
// of an empty input gives an empty list, not a null.
struct ListCase {
  const char* label;
  const char* name;
  std::vector<StageArg> args;
  std::vector<Value> input;
  std::vector<Value> expected;
};

void run_cases(const std::vector<ListCase>& cases) {
  for (const ListCase& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.name + " of " + describe(c.input));
    EXPECT_SAME_VALUES(apply_aggregate(c.name, c.args, c.input, units), c.expected);
  }
}

// Uniqueness goes by display text and keeps the first of each group, so 1, "1" and 1.0 collapse to
// the integer, and a list holding "a, b" equals one holding "a" and "b". Join writes a null as
// nothing but keeps both separators around it. A name that is not handled, including one in the
// wrong case, returns the input as it was.
TEST(ListAggregates, CountPickAndReorder) {
  run_cases({
      {"nulls count", "count", {}, {Value::null(), Value::null()}, {num(2)}},
      {"empty count", "count", {}, {}, {num(0)}},
      {"first of empty", "first", {}, {}, {}},
      {"last of empty", "last", {}, {}, {}},
      {"first", "first", {}, {num(1), num(2)}, {num(1)}},
      {"last", "last", {}, {num(1), num(2)}, {num(2)}},
      {"reverse", "reverse", {}, {num(1), txt("a"), num(2)}, {num(2), txt("a"), num(1)}},
      {"unique by display", "unique", {}, {num(1), txt("1"), num(2), flt(1.0)}, {num(1), num(2)}},
      {"unique of lists",
       "unique",
       {},
       {list({txt("a, b")}), list({txt("a"), txt("b")})},
       {list({txt("a, b")})}},
      {"join with separator",
       "join",
       {lit("-")},
       {txt("a"), Value::null(), txt("b")},
       {txt("a--b")}},
      {"join without argument", "join", {}, {txt("a"), num(2)}, {txt("a2")}},
      {"join with a non-text argument", "join", {lit(5)}, {txt("a"), txt("b")}, {txt("ab")}},
      {"not handled here", "top", {lit(1)}, {num(3), num(1)}, {num(3), num(1)}},
      {"case matters", "Sum", {}, {num(3), num(1)}, {num(3), num(1)}},
  });
}

// The winner is returned in its original form, not as the number it was compared by: among 3, "2"
// and 5 the minimum is the text "2". Ties go to the later item. Items that cannot be measured are
// skipped, and null results when none is left or when the quantities do not compare, as with km
// and kg.
TEST(ListAggregates, MinAndMaxPickMeasurableItemsAsTheyAre) {
  const Value instant = Value::instant(Instant{100, 0, std::int16_t{60}});
  run_cases({
      {"numeric text wins as text", "min", {}, {num(3), txt("2"), num(5)}, {txt("2")}},
      {"last of equals", "max", {}, {num(1), flt(1.0)}, {flt(1.0)}},
      {"last of equals for min", "min", {}, {flt(1.0), num(1)}, {num(1)}},
      {"plain texts are not measurable", "min", {}, {txt("a"), txt("b")}, {Value::null()}},
      {"empty", "max", {}, {}, {Value::null()}},
      {"others skipped", "min", {}, {Value::null(), Value::boolean(true), num(3)}, {num(3)}},
      {"instant stays an instant", "max", {}, {num(5), instant, txt("PT1M")}, {instant}},
      {"quantity text",
       "max",
       {},
       {written(1, "km", 1000, "m"), txt("500 m")},
       {written(1, "km", 1000, "m")}},
      {"mixed quantities",
       "min",
       {},
       {written(1, "km", 1000, "m"), written(1, "kg", 1, "kg")},
       {Value::null()}},
      {"NaN is the greatest", "max", {}, {num(1), flt(kNaN), num(2)}, {flt(kNaN)}},
      {"NaN is not the least", "min", {}, {flt(kNaN), num(1)}, {num(1)}},
  });
}

// Nulls come first, then numbers, then plain texts. Numeric text sorts among the numbers, so "1",
// 1 and 1.0 are equal and must stay in input order. Without a locale "ña" follows "nz", because ñ
// lies beyond z in the encoding.
TEST(ListAggregates, SortIsStableByValueOrderWithoutALocale) {
  run_cases({
      {"kinds in order",
       "sort",
       {},
       {txt("b"), num(3), Value::null(), flt(1.5), txt("a")},
       {Value::null(), flt(1.5), num(3), txt("a"), txt("b")}},
      {"equal keys keep their order",
       "sort",
       {},
       {txt("1"), num(1), flt(1.0), num(0)},
       {num(0), txt("1"), num(1), flt(1.0)}},
      {"expression argument is no locale",
       "sort",
       {expr_arg("es")},
       {txt("ña"), txt("nz")},
       {txt("nz"), txt("ña")}},
  });
}

// Spanish treats ñ as a letter between n and o, so "nz" precedes "ña"; the root order treats it as
// an accented n, so "ña" comes first. "A" and "a" tie and keep their input order. Numbers are
// compared as text here, which puts 10 before 9.
TEST(ListAggregates, SortWithALocaleCollatesDisplayTexts) {
  run_cases({
      {"tailored",
       "sort",
       {lit("es")},
       {txt("ña"), txt("oa"), txt("nz")},
       {txt("nz"), txt("ña"), txt("oa")}},
      {"root",
       "sort",
       {lit("root")},
       {txt("nz"), txt("ña"), txt("B"), txt("a")},
       {txt("a"), txt("B"), txt("ña"), txt("nz")}},
      {"equal under root keep order",
       "sort",
       {lit("xx-unknown")},
       {txt("b"), txt("A"), txt("a")},
       {txt("A"), txt("a"), txt("b")}},
      {"numbers by their display", "sort", {lit("en")}, {num(10), num(9)}, {num(10), num(9)}},
  });
}

// No collator at all means no literal locale was given; a locale that was given but finds no
// tailoring still yields the root collator. Sorting depends on that difference, as the two sort
// tests above show.
TEST(StageCollator, FallsBackToTheRootCollator) {
  EXPECT_FALSE(stage_collator(std::vector<StageArg>{}).has_value());
  EXPECT_FALSE(stage_collator(std::vector<StageArg>{expr_arg("de")}).has_value());

  const auto approximate = stage_collator(std::vector<StageArg>{lit("af")});
  ASSERT_TRUE(approximate.has_value()) << "approximate tailorings are allowed";
  EXPECT_EQ(approximate->locale(), "af");

  for (const char* locale : {"xx-YY", "ja"}) {
    SCOPED_TRACE(locale);
    const auto fallback = stage_collator(std::vector<StageArg>{lit(locale)});
    EXPECT_TRUE(fallback.has_value());
    // Skips the dereference below for a failed locale while letting the loop go on to the next
    // one.
    if (!fallback.has_value()) continue;
    EXPECT_EQ(fallback->locale(), "root");
  }

  // The overload taking a whole stage must find the same locale argument inside an aggregate
  // stage, and nothing in a stage of another kind.
  Stage agg(Stage::Agg{"sort", {lit("es")}});
  const auto from_stage = stage_collator(agg);
  ASSERT_TRUE(from_stage.has_value());
  EXPECT_TRUE(collated_less(*from_stage, txt("nz"), txt("ña")));
  // An item is not less than itself, which a sort needs from its comparison to treat equal items
  // as ties.
  EXPECT_FALSE(collated_less(*from_stage, txt("ña"), txt("ña")));
  EXPECT_FALSE(stage_collator(Stage(Stage::Push{})).has_value());
}

// Text counts when it reads as a number, a time, a duration or a quantity, with surrounding spaces
// allowed. NaN as a float is measurable, yet the text "inf" is not. A list is not measurable even
// when its only item is.
TEST(IsMeasurable, TextsThatReadAsNumbersTimesOrQuantities) {
  struct Case {
    Value value;
    bool expected;
  };
  const Case cases[] = {
      {num(1), true},          {flt(kNaN), true},
      {txt(" 2.5 "), true},    {txt("2024-05-01"), true},
      {txt("PT1M"), true},     {txt("5 km"), true},
      {txt("inf"), false},     {txt("abc"), false},
      {Value::null(), false},  {Value::boolean(true), false},
      {list({num(1)}), false}, {Value::duration(Duration{1, 0}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.value));
    EXPECT_EQ(is_measurable(c.value, units), c.expected);
  }
}

}  // namespace
}  // namespace druvo
