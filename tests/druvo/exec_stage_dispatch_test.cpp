// Pipeline stages over item lists: what each stage kind does to the items' values, nodes and
// lists, positional selection, the whole-list and per-item aggregates, spreads and maps.

#include <gtest/gtest.h>

#include "tests/druvo/eval_support.hpp"

namespace druvo::testing {
namespace {

// Under r, the v values of a, c and d are 1 as an integer, a text and a float, b has 2 and e has
// none, which lets one list exercise equality across types and null handling. The child of s has
// no name.
class StageDispatchTest : public ::testing::Test {
 protected:
  StageDispatchTest() : arbor(TestArbor::from_tree("r(a b c d e) s(_)")) {
    arbor.property(arbor.id("r/a"), "v", Value::integer(1))
        .property(arbor.id("r/b"), "v", Value::integer(2))
        .property(arbor.id("r/c"), "v", Value::text("1"))
        .property(arbor.id("r/d"), "v", Value::floating(1.0))
        .property(arbor.id("r/a"), "list",
                  Value::list({Value::integer(4), Value::integer(5), Value::integer(6)}))
        .property(arbor.id("r/a"), "one", Value::list({Value::integer(4)}))
        .property(arbor.id("r/a"), "empty", Value::list({}));
  }
  void check(const std::vector<QueryCase>& cases) { expect_results(arbor, cases); }
  TestArbor arbor;
};

// Positions start at 1 and negative ones count from the end, so with five items -5 is a and ..-2
// stops at the fourth. Position 0 selects nothing, and a range start before the list is cut to its
// beginning.
TEST_F(StageDispatchTest, PositionalSelectionCountsTheWholeList) {
  check({
      {"/r/* @| [0]", ""},
      {"/r/* @| [6]", ""},
      {"/r/* @| [-1]", "e"},
      {"/r/* @| [-5]", "a"},
      {"/r/* @| [2..]", "b c d e"},
      {"/r/* @| [..-2]", "a b c d"},
      {"/r/* @| [3..2]", ""},
      {"/r/* @| [-100..2]", "a b"},
      {"/nothing @| [1]", ""},
      {"/nothing @| [1..]", ""},
  });
}

// unique keeps the first of 1, "1" and 1.0, leaving 1, 2 and null. sum reads the text as a number
// and passes over the null: 1 + 2 + 1 + 1 = 5.
TEST_F(StageDispatchTest, ListStagesNameBareItems) {
  check({
      {"/r/* @| first", "= \"a\""},
      {"/r/* @| last", "= \"e\""},
      {"/nothing @| first", "="},
      {"/r/* @| reverse", "= \"e\" \"d\" \"c\" \"b\" \"a\""},
      {"/r/*::v @| unique", "= 1 2 null"},
      {"/s/* @| first", "= null"},
      {"/r/* @| count", "= 5"},
      {"/nothing @| count", "= 0"},
      {"/r/*::v @| sum", "= 5"},
  });
}

// After a single bar, count and first look inside the item's own value, so a list of three counts
// 3 and a scalar counts 1. Spreading null yields no item unless written with the question mark. A
// map keeps the list shape even for one element, giving [5], but maps a scalar to a scalar.
TEST_F(StageDispatchTest, PerItemFunctionsAndAggregates) {
  check({
      {"/r/a | upper", "= \"\""},
      {"/r/a::list | count", "= 3"},
      {"/r/a::v | count", "= 1"},
      {"/r/a::empty | first", "= []"},
      {"/r/a::list | ...", "= 4 5 6"},
      {"/r/a::one | ...", "= 4"},
      {"/r/a::missing | ...", "="},
      {"/r/a | ...", "="},
      {"/r/a::missing | ...?", "= null"},
      {"/r/a::list $| ($_ + 1)", "= [5, 6, 7]"},
      {"/r/a::one $| ($_ + 1)", "= [5]"},
      {"/r/a::v $| ($_ + 1)", "= 2"},
      {"/r/a::missing $| ($_ + 1)", "= null"},
  });
}

// Unnamed pushes appear in %%. under their position, so the third push is "#3" although a named
// one precedes it. A recall of a value has no node to step from, hence no name. A subquery's
// results read back as a count for nodes, a list for several values, the value itself for one, and
// null for none.
TEST_F(StageDispatchTest, PushesRecallsAndSubcontexts) {
  check({
      {"/r/a::v | . | .a | . | %%.", "= {\"#1\": 1, \"a\": 1, \"#3\": 1}"},
      {"/r/a::v | .x | %.", "= {\"x\": 1}"},
      {"/r/a::v | .x | @.", "= [1]"},
      {"/r/a::v | .m | (m):::name", "="},
      {"/r/a | .m | $.", "= null"},
      {"/r/a | .m | (m):::name", "= \"a\""},
      {"/r | .n(/*) | $.n", "= 5"},
      {"/r | .n(/*::v) | $.", "= [1, 2, \"1\", 1, null]"},
      {"/r | .n(/a::v) | $_", "= 1"},
      {"/r | .n(/none::v) | $_", "= null"},
  });
}

// The first filter leaves a, c and d, so ordinal 2 in the second means c, not b.
TEST_F(StageDispatchTest, FiltersCountOrdinalsOverTheirInput) {
  check({
      {"/r/* | [$ordinal = 1 or $ordinal = 3]", "a c"},
      {"/r/* | [::v = 1] | [$ordinal = 2]", "c"},
  });
}

TEST_F(StageDispatchTest, RecordAndJsonStages) {
  check({
      {"/r/a | rec(x, ::v)", "= {\"x\": 1}"},
      {"/r/a | rec(::v)", "= {\"v\": 1}"},
      {"/r/a::v | json", "= \"1\""},
  });
}

// Each of the five items sees all five, not just itself, so the count appears five times.
TEST_F(StageDispatchTest, CapsaeSeeTheListAsItEnteredTheStage) {
  check({
      {"/r/*::v | (@* @| count)", "= 5 5 5 5 5"},
      {"/r/* | (@*)",
       "= [\"a\", \"b\", \"c\", \"d\", \"e\"] [\"a\", \"b\", \"c\", \"d\", \"e\"] "
       "[\"a\", \"b\", \"c\", \"d\", \"e\"] [\"a\", \"b\", \"c\", \"d\", \"e\"] "
       "[\"a\", \"b\", \"c\", \"d\", \"e\"]"},
      {"/r/a | (@*::v)", "= [1]"},
  });
}

// A piped expression dispatches its stages once per item; whether a stage reads the capsae is
// found once per stage of the query, however many items pass.
TEST(CapsaeAnswerTest, IsFoundOncePerStageOfTheQuery) {
  // The same totals are expected for 3 and 300 items, so a walk repeated per item would show at
  // either width.
  for (const int width : {3, 300}) {
    SCOPED_TRACE(width);
    TestArbor arbor;
    for (int i = 0; i < width; ++i) arbor.add(0, "n");
    const std::vector<std::pair<const char*, std::size_t>> cases = {
        {"/* | (@* @| count)", 2},
        {"/* | (:::name | upper | lower)", 3},
        {"/* | (:::name | upper) | (@* @| count)", 4},
    };
    // The totals count the outer parenthesised stage as well as those inside: 1 + 1, 1 + 2, and 2
    // + 2 for the last query.
    for (const auto& [text, stages] : cases) {
      SCOPED_TRACE(text);
      Query query = parse_or_throw(text);
      // A new environment per query keeps the walks of one query out of the next one's total.
      EvalEnv env(arbor);
      RunOutcome outcome = run_evaluation(env, query, arbor.root(), EvalContext{}, nullptr);
      EXPECT_EQ(outcome.items.size(), static_cast<std::size_t>(width));
      EXPECT_EQ(env.capsae_walks(), stages);
    }
  }
}

}  // namespace
}  // namespace druvo::testing
