// Expressions and conditions as the evaluator computes them at a node: every operand kind,
// the existential comparisons over lists of values, truthiness, and the capture groups a
// filter keeps.

#include <gtest/gtest.h>

#include "tests/druvo/eval_support.hpp"

namespace druvo::testing {
namespace {

class ExpressionsTest : public ::testing::Test {
 protected:
  // The tree has to exist before the body runs, because every property and edge is attached to an
  // id looked up by path.
  ExpressionsTest() : arbor(TestArbor::from_tree("r(a b c) n(m1 m2)")) {
    arbor.property(arbor.id("r/a"), "v", Value::integer(1))
        .property(arbor.id("r/b"), "v", Value::integer(2))
        .property(arbor.id("r/c"), "v", Value::text("x-7"))
        .property(arbor.id("r/a"), "when", Value::text("2024-01-01"))
        .property(arbor.id("r/a"), "span", Value::text("P1D"))
        .property(arbor.id("r/a"), "list", Value::list({Value::integer(1), Value::integer(2)}))
        .edge(arbor.id("r/a"), "likes", arbor.id("r/b"))
        .edge_property(arbor.id("r/a"), "likes", arbor.id("r/b"), "w", Value::integer(9));
  }
  void check(const std::vector<QueryCase>& cases) { expect_results(arbor, cases); }
  TestArbor arbor;
};

TEST_F(ExpressionsTest, OperandsAndArithmetic) {
  check({
      {"/r/a | (::v + 1)", "= 2"},
      {"/r/a | (7 idiv 2)", "= 3"},
      {"/r/a | (- - 3)", "= 3"},
      {"/r/a | (- ::v)", "= -1"},
      {"/r/a | (- ::missing)", "= null"},
      {"/r/a | (::when + P1D)", "= \"2024-01-02\""},
      {"/r/a | (2024-01-01 + ::span)", "= \"2024-01-02\""},
      {"/r/a | (::when + ::span)", "= null"},
      {"/r/a | (::v = 1 ? yes : no)", "= \"yes\""},
      {"/r/b | (::v = 1 ? yes : no)", "= \"no\""},
      {"/r/* | (::v ?= 1 ? one : 2 ? two : many)", "= \"one\" \"two\" \"many\""},
      {"/r/* | (::v ?= ~(^x) ? ex : other)", "= \"other\" \"other\" \"ex\""},
      {"/r/a | \"v=${::v}, list=${::list}, none=${::missing}.\"", "= \"v=1, list=1, 2, none=.\""},
      {"/r/a | ((/*) = true)", "= false"},
      {"/r | ((/*) = true)", "= true"},
      {"/r/a | ((/*) + 0)", "= null"},
      {"/r/a | (::list @| sum)", "= 3"},
      {"/r/a | $ordinal", "= 1"},
      {"/r/* | $ordinal", "= 1 2 3"},
  });
}

// A path that finds nothing offers no pair, so even != is false for /nothing. A missing property
// still counts as one null, and null differs from 1, so ::missing != 1 keeps all three nodes. The
// text "x-7" on c satisfies != 1 but not > 1.
TEST_F(ExpressionsTest, ComparisonsHoldWhenSomePairHolds) {
  check({
      {"/r/*[::v = 1]", "a"},
      {"/r/*[::v != 1]", "b c"},
      {"/r/*[/nothing != 1]", ""},
      {"/r/*[!(/nothing = 1)]", "a b c"},
      {"/r/*[::missing != 1]", "a b c"},
      {"/r/*[::v > 1]", "b"},
      {"/r/*[::v =~ '^x']", "c"},
      {"/r/*[::v !~ '^x']", "a b"},
      {"/r/*[::v *= '-']", "c"},
      {"/r/*[::v = 1 or ::v = 2]", "a b"},
      {"/r/*[::v = 1 and ::v = 2]", ""},
      {"/r/*[not not ::v = 2]", "b"},
      {"/r/*[::v]", "a b c"},
      {"/r/*[::missing]", ""},
      {"/r/*[(/*)]", ""},
      {"/*[/* = true]", "r n"},
  });
}

// $- names the edge by which the node was reached and @- lists the labels along the way. A child
// step shows as "[child]" in @- but leaves $- null.
TEST_F(ExpressionsTest, ContextEdgesAndNow) {
  check({
      {"/r/a ->*[$- = likes]", "b"},
      {"/r/a ->*[$-::w = 9]", "b"},
      {"/r/a ->*[$-::missing]", ""},
      {"/r/a ->likes | @-", "= [\"likes\"]"},
      {"/r/a ->likes | @-::w", "= [9]"},
      {"/r/a | @-", "= [\"[child]\"]"},
      {"/r/a | $-", "= null"},
      {"/r/a | (now())", "= null"},
      {"/r/a | $*::v", "= 1"},
      {"/r | $*/b::v", "= 2"},
  });
  // Set only after the first batch, which expects now() to be null while the arbor has no instant;
  // 86400 seconds is one day after the epoch.
  arbor.now(CurrentInstant{86400, 0});
  check({{"/r/a | (now())", "= \"1970-01-02T00:00:00Z\""}});
}

// A group that exists but took no part in the match gives an empty text, while a number beyond the
// pattern's groups gives null. On "x-7", '^(y)?x' therefore leaves $1 empty, and $3 of a pattern
// with two groups is null.
TEST_F(ExpressionsTest, FiltersKeepTheirCaptureGroups) {
  check({
      {"/r/* | [::v =~ '^(x)-(\\d)'] | $2", "= \"7\""},
      {"/r/* | [::v =~ '^(x)-(\\d)'] | $3", "= null"},
      {"/r/* | [::v =~ '^(y)?x'] | $1", "= \"\""},
      {"/r/* | [$ordinal = 2]", "b"},
  });
}

// Every "=~" of the condition is searched, under "or", "and" and "not" alike, whether or not
// its side decided the outcome; the rightmost one that captures gives the groups.
TEST_F(ExpressionsTest, CaptureGroupsComeFromTheRightmostMatchAnywhereInTheCondition) {
  // On c, '^(q)?' matches with its group unused and so replaces the earlier x by an empty text,
  // whereas 'y|(q)' does not match at all and leaves x in place. In the first row b passes through
  // ::v = 2 and captures nothing, hence null before the "7" of c.
  check({
      {"/r/* | [::v = 2 or ::v =~ '^(x)-(\\d)'] | $2", "= null \"7\""},
      {"/r/* | [::v =~ '^(x)-(\\d)' or ::v = 2] | $1", "= null \"x\""},
      {"/r/c | [::v =~ '^(x)' and ::v =~ '(\\d)$'] | $1", "= \"7\""},
      {"/r/c | [::v =~ '(\\d)$' and ::v =~ '^(x)'] | $1", "= \"x\""},
      {"/r/c | [::v =~ '^(x)' and ::v =~ '^(q)?'] | $1", "= \"\""},
      {"/r/c | [::v =~ '^(x)' or ::v =~ 'y|(q)'] | $1", "= \"x\""},
      {"/r/* | [not ::v =~ '^(\\d)'] | $1", "= null"},
      {"/r/* | [not not ::v =~ '^(\\d)'] | $1", "= \"1\" \"2\""},
      {"/r/c | [not ::v =~ '^(x)' or ::v = 'x-7'] | $1", "= \"x\""},
      {"/r/* | [::v = 1 or ::v =~ '-(\\d)' and not ::v =~ '^(q)'] | $1", "= null \"7\""},
  });
}

// eval_show lexes, parses and evaluates, so one call per operator in any of these stages would go
// 30000 calls deep.
TEST_F(ExpressionsTest, LongOperatorChainsDoNotExhaustTheStack) {
  std::string sum = "/r/a | (0";
  std::string any = "/r/*[::v = 0";
  for (int i = 0; i < 30000; ++i) {
    sum += " + 1";
    any += " or ::v = 0";
  }
  EXPECT_EQ(eval_show(sum + ")", arbor), "= 30000");
  // The only true comparison stands last, so an earlier term cannot settle the condition and the
  // whole chain has to be worked through to select b.
  EXPECT_EQ(eval_show(any + " or ::v = 2]", arbor), "b");
}

}  // namespace
}  // namespace druvo::testing
