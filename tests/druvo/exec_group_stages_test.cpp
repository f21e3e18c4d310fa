/*
 * Checks the list stages group, ungroup, shift and window, and the index that decides which keys
 * are the same. Most tests build a small arbor from rows, evaluate whole queries against it and
 * compare the printed result with an expected string. The offset tests instead hand items and
 * arguments straight to the stage functions, and the last test compares key equality, key hashes
 * and index slots with value_order pair by pair. One rule runs through the expectations: a null
 * key matches nothing, so group drops its item, while shift and window leave that item alone in a
 * partition of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/group_stages.hpp"
#include "druvo/exec/key_list_index.hpp"
#include "druvo/exec/stage_frame.hpp"
#include "druvo/quantity/normalise_units.hpp"
#include "druvo/value/value_order.hpp"
#include "druvo/value/value_text.hpp"
#include "tests/druvo/eval_support.hpp"
#include "tests/druvo/test_arbor.hpp"

namespace druvo {
namespace {

using testing::eval_show;
using testing::TestArbor;

// Offsets at these limits overflow if they are naively added to an item's position, and kMin has
// no positive counterpart, so negating it overflows too.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct Case {
  const char* query;
  const char* expected;
};

// Evaluates each query against the same arbor. EXPECT_EQ lets the later cases run after a
// mismatch, and the trace names the query that failed.
void check_all(const Arbor& arbor, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(eval_show(c.query, arbor), c.expected);
  }
}

// Children n1.. of the root; row i gives child i+1 its properties (an absent value sets
// nothing).
struct Row {
  std::optional<Value> k;
  std::optional<Value> v;
  // Defaulted so that a row can be written with k and v alone.
  std::optional<Value> m = std::nullopt;
};

TestArbor rows_arbor(const std::vector<Row>& rows) {
  TestArbor arbor;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const NodeId node = arbor.add(0, "n" + std::to_string(i + 1));
    if (rows[i].k) arbor.property(node, "k", *rows[i].k);
    if (rows[i].v) arbor.property(node, "v", *rows[i].v);
    if (rows[i].m) arbor.property(node, "m", *rows[i].m);
  }
  return arbor;
}

Value I(std::int64_t n) {
  return Value::integer(n);
}
Value T(const char* text) {
  return Value::text(text);
}

// Keys 2, "a", 2.0, none, "a"; values 10..50; m splits the "a" items.
TestArbor group_arbor() {
  // The fourth row has no k, which gives the tests an item that group must drop. Only the last row
  // has m = 2, so adding ::m as a second key separates n5 from n2 although both have "a" as k.
  return rows_arbor({
      {I(2), I(10), I(1)},
      {T("a"), I(20), I(1)},
      {Value::floating(2.0), I(30), I(1)},
      {std::nullopt, I(40), I(1)},
      {T("a"), I(50), I(2)},
  });
}

TEST(GroupStages, GroupGathersEqualKeysInOrderOfFirstAppearance) {
  // A text literal followed by an expression names a key field, as 'c' and 5 give {"c": 5}. In the
  // $ord case n2 has the key ("a", 0) and n5 has ("a", 1), so they part; if the dropped n4 were
  // not counted, n5 would get 0 and join n2. The first member supplies the printed key, which is
  // why the group of 2 and 2.0 shows 2.
  check_all(group_arbor(),
            {
                {"/* @| group(::k)", "= [\"n1\", \"n3\"] [\"n2\", \"n5\"]"},
                {"/*::v @| group(::k)", "= [10, 30] [20, 50]"},
                // The key fields become the group item's recalls, from the first member.
                {"/* @| group(::k) | %.", "= {\"k\": 2} {\"k\": \"a\"}"},
                {"/* @| group(::k, ::m)", "= [\"n1\", \"n3\"] [\"n2\"] [\"n5\"]"},
                {"/* @| group('c', 5) | %.", "= {\"c\": 5}"},
                // Ordinals count the item dropped for its null key: n5 is 5th, not 4th.
                {"/* @| group(::k, 'p', $ord mod 2)", "= [\"n1\", \"n3\"] [\"n2\"] [\"n5\"]"},
                // ungroup restores node mode, group by group, members in input order.
                {"/* @| group(::k) @| ungroup", "n1 n3 n2 n5"},
                // Members keep their own recalls and get the key fields after them.
                {"/*::v | .w @| group(::k) @| ungroup | %.",
                 "= {\"w\": 10, \"k\": 2} {\"w\": 30, \"k\": 2} {\"w\": 20, \"k\": \"a\"} "
                 "{\"w\": 50, \"k\": \"a\"}"},
                {"/* @| ungroup", "n1 n2 n3 n4 n5"},
                // One level at a time: a window of group items holds group items.
                {"/* @| group(::k) @| window(1) @| ungroup", "= [\"n1\", \"n3\"] [\"n2\", \"n5\"]"},
                {"/* @| group(::k) @| window(1) @| ungroup @| ungroup", "n1 n3 n2 n5"},
            });
}

TEST(GroupStages, KeysAreEqualExactlyWhenTheValueOrderSaysSo) {
  // 1000 as an int, a float, a numeric text, a quantity text (1 km is 1000 m) and a duration
  // text (1000 s) are one key; an unknown unit leaves a plain text.
  const TestArbor arbor = rows_arbor({
      {I(1000), I(1)},
      {T("1 km"), I(2)},
      {T("1000x"), I(3)},
      {T(" 1000 "), I(4)},
      {Value::floating(1000.0), I(5)},
      {T("PT16M40S"), I(6)},
      {Value::boolean(true), I(7)},
      {T("1000X"), I(8)},
      {T("1000x"), I(9)},
  });
  // The v values are the row numbers, so the output shows which rows share a key. For shift, row 4
  // reads row 2 and row 9 reads row 3, each the nearest earlier row of its own partition; "1000X"
  // stays alone because case counts in plain text.
  check_all(arbor, {
                       {"/*::v @| group(::k)", "= [1, 2, 4, 5, 6] [3, 9] [7] [8]"},
                       {"/*::v @| shift(1, ::k)", "= null 1 null 2 4 5 null null 3"},
                   });
}

TEST(GroupStages, GroupValuesOfBareMembersAreTheirNames) {
  // The first node is unnamed, so it is listed as null instead of being left out of the group.
  TestArbor arbor = TestArbor::from_tree("_ b");
  arbor.property(1, "k", I(1)).property(2, "k", I(1));
  check_all(arbor, {{"/* @| group(::k)", "= [null, \"b\"]"}});
}

TEST(GroupStages, ShiftTakesTheValueOfANeighbourInThePartition) {
  const TestArbor three = rows_arbor({{T("a"), I(10)}, {std::nullopt, I(20)}, {T("a"), I(30)}});
  // A positive offset reads an earlier item and a negative one a later item; stepping past either
  // end of the partition gives null. On bare nodes the stage yields names as values, even for
  // shift(0), so the result is no longer a list of nodes.
  check_all(three, {
                       {"/*::v @| shift(1)", "= null 10 20"},
                       {"/*::v @| shift(-1)", "= 20 30 null"},
                       {"/*::v @| shift(5)", "= null null null"},
                       {"/*::v @| shift(-3)", "= null null null"},
                       {"/*::v @| shift(0)", "= 10 20 30"},
                       {"/* @| shift(0)", "= \"n1\" \"n2\" \"n3\""},
                       {"/* @| shift(1)", "= null \"n1\" \"n2\""},
                       // The null key isolates n2.
                       {"/*::v @| shift(1, ::k)", "= null null 10"},
                       {"/*::v @| shift(0, ::k)", "= 10 20 30"},
                   });
  const TestArbor four =
      rows_arbor({{T("a"), I(1)}, {T("b"), I(2)}, {T("a"), I(3)}, {T("b"), I(4)}});
  // Positions are counted within a partition: the third item is second among the "a" items, so
  // shift(1, ::k) gives it 1 and not its direct neighbour 2. The key $ord mod 2 splits the
  // ordinals 1, 3 and 2, 4 and so yields the same partitions.
  check_all(four, {
                      {"/*::v @| shift(1, ::k)", "= null null 1 2"},
                      {"/*::v @| shift(-1, ::k)", "= 3 4 null null"},
                      {"/*::v @| shift(1, $ord mod 2)", "= null null 1 2"},
                  });
  // Null keys never share a partition.
  const TestArbor nulls = rows_arbor({{std::nullopt, I(1)}, {T("a"), I(2)}, {std::nullopt, I(3)}});
  check_all(nulls, {
                       {"/*::v @| shift(1, ::k)", "= null null null"},
                       {"/*::v @| window(.., ::k)", "= [1] [2] [3]"},
                   });
  // A shift empties members: ungroup then has nothing to spread.
  check_all(group_arbor(),
            {{"/* @| group(::k) @| shift(0) @| ungroup", "= [\"n1\", \"n3\"] [\"n2\", \"n5\"]"}});
}

TEST(GroupStages, WindowListsTheItemsAroundEachItem) {
  const TestArbor three = rows_arbor({{T("a"), I(1)}, {std::nullopt, I(2)}, {T("a"), I(3)}});
  // A count n means the n items ending at the current one, so window(2) equals the offsets -1..0.
  // Offsets in a span run the other way from shift: negative is earlier, positive is later. A
  // missing bound reaches the end of the partition, and a window lying wholly outside it is an
  // empty list, not null.
  check_all(three, {
                       {"/*::v @| window(2)", "= [1] [1, 2] [2, 3]"},
                       {"/*::v @| window(3)", "= [1] [1, 2] [1, 2, 3]"},
                       {"/*::v @| window(-1..1)", "= [1, 2] [1, 2, 3] [2, 3]"},
                       {"/*::v @| window(..)", "= [1, 2, 3] [1, 2, 3] [1, 2, 3]"},
                       {"/*::v @| window(0..0)", "= [1] [2] [3]"},
                       {"/*::v @| window(1..)", "= [2, 3] [3] []"},
                       {"/*::v @| window(..-1)", "= [] [1] [1, 2]"},
                       {"/*::v @| window(5..9)", "= [] [] []"},
                       {"/* @| window(2)", "= [\"n1\"] [\"n1\", \"n2\"] [\"n2\", \"n3\"]"},
                       {"/*::v @| window(.., ::k)", "= [1, 3] [2] [1, 3]"},
                       // The per-item aggregates see each window's list.
                       {"/*::v @| window(2) | sum", "= 1 3 5"},
                       // Window members are copies: ungroup repeats neighbours.
                       {"/*::v @| window(2) @| ungroup", "= 1 1 2 2 3"},
                   });
  const TestArbor four =
      rows_arbor({{T("a"), I(1)}, {T("b"), I(2)}, {T("a"), I(3)}, {T("b"), I(4)}});
  // The span skips items of other partitions: for the third item, -1 is the first item, which
  // gives [1, 3].
  check_all(four, {{"/*::v @| window(-1..0, ::k)", "= [1] [2] [1, 3] [2, 4]"}});
}

// Direct calls with offsets at the 64-bit limits and argument shapes the parser refuses.
class OffsetStageCall : public ::testing::Test {
 protected:
  OffsetStageCall() : arbor_(TestArbor::from_tree("a b c")), env_(arbor_) {}

  // Values equal the node ids 1 to 3, so a printed value also tells which item it came from.
  ItemList items() const {
    ItemList list;
    for (NodeId node = 1; node <= 3; ++node) {
      PipelineItem item;
      item.node = node;
      item.set_value(Value::integer(static_cast<std::int64_t>(node)));
      list.push_back(std::move(item));
    }
    return list;
  }

  // An item without a value prints as "-", which keeps it distinct from an item whose value is
  // null.
  static std::string show(const ItemList& list) {
    std::string out;
    for (const PipelineItem& item : list) {
      if (!out.empty()) out += ' ';
      out += item.value() ? value_to_json(*item.value()) : "-";
    }
    return out;
  }

  std::string shift(std::vector<StageArg> args) {
    const StageFrame frame{env_, context_, nullptr, nullptr};
    return show(shift_stage(items(), args, frame));
  }
  std::string window(std::vector<StageArg> args) {
    const StageFrame frame{env_, context_, nullptr, nullptr};
    return show(window_stage(items(), args, frame));
  }

  // Builds the integer literal that a plain count or offset passes to a stage.
  static StageArg count(std::int64_t n) { return StageArg::Literal{Value::integer(n)}; }
  // An empty optional stands for an open end, as in the query forms 1.. and ..-1.
  static StageArg span(std::optional<std::int64_t> from, std::optional<std::int64_t> to) {
    return StageArg::Span{from, to};
  }

  // Must stay declared before env_, whose constructor takes it: members are initialised in
  // declaration order.
  TestArbor arbor_;
  EvalEnv env_;
  EvalContext context_;
};

TEST_F(OffsetStageCall, ShiftSaturatesAndDefaultsToOne) {
  struct ShiftCase {
    std::vector<StageArg> args;
    const char* expected;
  };
  // kMin cannot be negated, while kMin + 1 is the lowest offset that can, so the two test both
  // sides of that edge. With -2 the first item reads the third and the others run past the end.
  // The float literal 2.0 is not taken as an offset of 2: it gives the same result as no argument,
  // a shift of 1.
  const ShiftCase cases[] = {
      {{count(kMin)}, "null null null"},
      {{count(kMax)}, "null null null"},
      {{count(kMin + 1)}, "null null null"},
      {{count(-2)}, "3 null null"},
      {{}, "null 1 2"},
      {{StageArg::Literal{Value::floating(2.0)}}, "null 1 2"},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(shift(c.args), c.expected);
  }
}

TEST_F(OffsetStageCall, WindowSaturatesAndCoversThePartitionWithoutOffsets) {
  struct WindowCase {
    const char* label;
    std::vector<StageArg> args;
    const char* expected;
  };
  // Bounds clip to the partition: with -1..max the first item starts at position 0, clipped to 1,
  // and the third starts at 2, giving [2, 3]. A count n starts at offset 1 - n, which does not fit
  // in 64 bits for kMin; such a count, like 0, must still give empty lists. A text literal acts
  // like no argument and covers the whole partition.
  const WindowCase cases[] = {
      {"min..max", {span(kMin, kMax)}, "[1, 2, 3] [1, 2, 3] [1, 2, 3]"},
      {"max..", {span(kMax, std::nullopt)}, "[] [] []"},
      {"..min", {span(std::nullopt, kMin)}, "[] [] []"},
      {"min..min", {span(kMin, kMin)}, "[] [] []"},
      {"-1..max", {span(-1, kMax)}, "[1, 2, 3] [1, 2, 3] [2, 3]"},
      {"count min", {count(kMin)}, "[] [] []"},
      {"count max", {count(kMax)}, "[1] [1, 2] [1, 2, 3]"},
      {"count 0", {count(0)}, "[] [] []"},
      {"no argument", {}, "[1, 2, 3] [1, 2, 3] [1, 2, 3]"},
      {"text literal", {StageArg::Literal{T("x")}}, "[1, 2, 3] [1, 2, 3] [1, 2, 3]"},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(window(c.args), c.expected);
  }
}

TEST_F(OffsetStageCall, EmptyListsStayEmpty) {
  const StageFrame frame{env_, context_, nullptr, nullptr};
  EXPECT_TRUE(shift_stage({}, {count(1)}, frame).empty());
  EXPECT_TRUE(window_stage({}, {count(2)}, frame).empty());
  EXPECT_TRUE(group_stage({}, {StageArg::Literal{T("c")}, count(1)}, frame).empty());
  EXPECT_TRUE(ungroup_stage({}).empty());
}

TEST(KeyListIndex, EqualityAndHashAgreeWithTheValueOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Value::Record record;
  record.push_back({"a", I(1)});
  // The table carries no expected results, because value_order supplies them below. A value can
  // therefore be added anywhere without changing the rest of the test.
  const std::vector<Value> values = {
      Value(),
      Value::boolean(false),
      Value::boolean(true),
      I(0),
      Value::floating(-0.0),
      I(1),
      Value::floating(1.0),
      T("1"),
      T(" 1 "),
      T("1 km"),
      I(1000),
      T("PT1S"),
      Value::duration(Duration{1, 0}),
      Value::instant(Instant{1, 0, std::nullopt}),
      Value::instant(Instant{1, 0, 60}),
      Value::floating(nan),
      Value::floating(-nan),
      Value::floating(std::numeric_limits<double>::infinity()),
      T(""),
      T("x"),
      T("X"),
      Value::list({I(1), I(2)}),
      T("1, 2"),
      Value::list({T("1, 2")}),
      Value::record(record),
      T("{\"a\": 1}"),
  };
  // Keys are built with the same unit normaliser that value_order gets below. With different ones,
  // pairs such as "1 km" and 1000 could be equal in one and different in the other.
  std::vector<SortKey> keys;
  for (const Value& value : values) keys.push_back(value_sort_key(value, normalise_units));

  KeyListIndex index;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The slot is that of the first earlier value the order calls equal.
    std::size_t expected = i;
    for (std::size_t j = 0; j < i; ++j) {
      if (value_order(values[i], values[j], normalise_units) == 0) {
        expected = j;
        break;
      }
    }
    // Runs over all values, not just the earlier ones, so each pair is checked in both directions
    // and each key against itself.
    for (std::size_t j = 0; j < values.size(); ++j) {
      const bool equal = value_order(values[i], values[j], normalise_units) == 0;
      SCOPED_TRACE(display_value(values[i]) + " vs " + display_value(values[j]));
      EXPECT_EQ(same_sort_keys({&keys[i], 1}, {&keys[j], 1}), equal);
      // Only equal keys must hash alike; unequal ones may collide, so nothing is asked of their
      // hashes.
      if (equal) {
        EXPECT_EQ(hash_sort_key(keys[i]), hash_sort_key(keys[j]));
      }
    }
    SCOPED_TRACE(display_value(values[i]));
    // A new key is stored under the slot i and returns it, while a known key returns the slot it
    // was first given. If values 5 and 6 are equal, the call for 6 must return 5.
    EXPECT_EQ(index.find_or_add({keys[i]}, i), expected);
  }
}

}  // namespace
}  // namespace druvo
