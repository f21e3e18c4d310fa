/*
 * Checks which join references are allowed where, and how joined expressions are attached to a
 * driver query. The trees are built by hand, so the rules are tested apart from the parser. A
 * driver keeps its own branches and pipeline, and its joined expressions sit in order in its
 * correlations. The table feeds whole trees to check_join_rules, while the last tests call
 * append_joined and then, where needed, move_trailing_pipeline on a driver that they change in
 * place.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "druvo/parser/join_rules.hpp"
#include "druvo/parser/joined_expression.hpp"
#include "syntax_builders.hpp"

namespace druvo {
namespace {

using namespace druvo::testing;

// A driver "/a" with the given joined expressions and pipeline.
Query join(std::vector<Query> joined, std::vector<Stage> pipeline = {}) {
  Query driver = query({path({child("a")})}, std::move(pipeline));
  // Position gives the number used in references: the first entry is '$*1', the second '$*2'.
  driver.correlations = std::move(joined);
  return driver;
}

Query single(std::vector<Step> steps, std::vector<Stage> pipeline = {}) {
  return query({path(std::move(steps))}, std::move(pipeline));
}

// "[::x = $$::x]" and "[::x = $*k::x]".
Predicate on_driver() {
  return where(equals(property("x"), outer()));
}
Predicate on_joined(std::uint64_t k) {
  return where(equals(property("x"), joined(k)));
}

struct JoinRuleCase {
  // Serves only as a label in failure output; the tree beside it is what gets checked, so the two
  // must be kept in step by hand.
  const char* query;
  Query tree;
  std::string error;  // empty: the rules hold
};

std::vector<JoinRuleCase> join_rule_cases() {
  std::vector<JoinRuleCase> cases;
  cases.push_back({"/a <=> /b[::x = $$::x]", join({single({child("b", {on_driver()})})}), ""});
  cases.push_back({"/a[::x = $*1::x] <=> /b",
                   [] {
                     // The join helper gives the driver a bare "/a", so a case that needs a
                     // predicate on the driver replaces its first branch afterwards.
                     Query q = join({single({child("b")})});
                     q.branches[0] = path({child("a", {on_joined(1)})});
                     return q;
                   }(),
                   "the first expression drives the join and cannot reference '$*k'; join "
                   "conditions belong on the joined expression: 'A <=> B[::x = $$::x]'"});
  // A joined operand without an index is accepted in the very place where '$*1' was refused above.
  cases.push_back({"/a[$*::x = 1] <=> /b: no index, no reference",
                   [] {
                     Query q = join({single({child("b")})});
                     q.branches[0] =
                         path({child("a", {where(equals(joined(std::nullopt), literal(1)))})});
                     return q;
                   }(),
                   ""});
  // The index is compared with the number of joined expressions: 2 is too high for one, and the
  // next case passes with two.
  cases.push_back({"/a <=> /b | = $*2::x", join({single({child("b")})}, {expr_stage(joined(2))}),
                   "the pipeline references '$*2', but only 1 expression(s) are joined"});
  cases.push_back({"/a <=> /b <=> /c | = $*2::x",
                   join({single({child("b")}), single({child("c")})}, {expr_stage(joined(2))}),
                   ""});
  // Expression number n may refer to 1 up to n - 1. For the first one that range is empty, which
  // the message shows as '$*1'..'$*0'.
  cases.push_back({"/a <=> /b[::x = $*1::x]", join({single({child("b", {on_joined(1)})})}),
                   "joined expression #1 references '$*1'; it may only reference expressions "
                   "joined before it ('$*1'..'$*0') \u2014 the driver is '$$'"});
  cases.push_back({"/a <=> /b <=> /c[::x = $*1::x]",
                   join({single({child("b")}), single({child("c", {on_joined(1)})})}), ""});
  // The second expression may use only '$*1', so an index of 3 is reported by this rule.
  cases.push_back({"/a <=> /b <=> /c[::x = $*3::x]",
                   join({single({child("b")}), single({child("c", {on_joined(3)})})}),
                   "joined expression #2 references '$*3'; it may only reference expressions "
                   "joined before it ('$*1'..'$*1') \u2014 the driver is '$$'"});
  // The condition sits on c while the final step is d, so it is refused.
  cases.push_back({"/a <=> /b/c[$$::x = ::y]/d",
                   join({single({child("b"), child("c", {on_driver()}), child("d")})}),
                   "join conditions belong in the joined expression's final step's brackets"});
  // Here the final step is the group itself, and a condition on the last hop inside it still does
  // not count as being in the final step's brackets.
  cases.push_back({"/a <=> /b(/c[$$::x = ::y]): a group is not a hop",
                   join({single({child("b"), group({{child("c", {on_driver()})}})})}),
                   "join conditions belong in the joined expression's final step's brackets"});
  // Order decides: the same two predicates pass in the next case with the position first. A
  // position after a predicate that refers to no other expression, as in '[::x = 1][1]', also
  // passes.
  cases.push_back({"/a <=> /b[$$::x = ::y][1]", join({single({child("b", {on_driver(), nth(1)})})}),
                   "positional selection after a join condition is ambiguous \u2014 select "
                   "before the join condition, or in the pipeline"});
  cases.push_back(
      {"/a <=> /b[1][$$::x = ::y]", join({single({child("b", {nth(1), on_driver()})})}), ""});
  cases.push_back({"/a <=> /b[::x = 1][1]",
                   join({single({child("b", {where(equals(property("x"), literal(1))), nth(1)})})}),
                   ""});
  // Two expressions are joined so that this pipeline belongs to the first and is not the trailing
  // one. The next case shows that '$$' is allowed in the same place.
  cases.push_back({"/a <=> /b | = $*1::x <=> /c: the first joined expression's own pipeline",
                   join({single({child("b")}, {expr_stage(joined(1))}), single({child("c")})}),
                   "a joined expression's own pipeline shapes its context before the join and "
                   "cannot reference '$*k'; join conditions belong in its final step's brackets"});
  cases.push_back({"/a <=> /b | = $$::x <=> /c",
                   join({single({child("b")}, {expr_stage(outer())}), single({child("c")})}), ""});
  return cases;
}

TEST(JoinRules, HoldOrFailWithTheirMessage) {
  for (const JoinRuleCase& c : join_rule_cases()) {
    SCOPED_TRACE(c.query);
    auto checked = check_join_rules(c.tree);
    if (c.error.empty()) {
      // The message is streamed only when the expectation fails, so error() is not read from a
      // successful result.
      EXPECT_TRUE(checked.has_value()) << checked.error().message;
    } else {
      EXPECT_FALSE(checked.has_value());
      // Skips to the next case when an expected failure did not happen, since there is then no
      // error to compare and the other cases should still run.
      if (checked.has_value()) continue;
      EXPECT_EQ(checked.error(), QueryError::parse(c.error));
    }
  }
}

TEST(JoinRules, TheFirstBrokenRuleIsReported) {
  // Both the driver's steps and the driver's pipeline break a rule; the steps come first.
  Query q = join({single({child("b")})}, {expr_stage(joined(4))});
  // '$*4' in the pipeline is out of range with one joined expression, and this adds the second
  // violation on the driver's steps.
  q.branches[0] = path({child("a", {on_joined(1)})});
  auto checked = check_join_rules(q);
  ASSERT_FALSE(checked.has_value());
  EXPECT_TRUE(checked.error().message.starts_with("the first expression drives the join"));
}

TEST(JoinedExpression, ChainsStayFlat) {
  Query driver = single({child("a")});
  Query chained = single({child("b")});
  // Gives the expression to be joined a joined expression of its own, which is what append_joined
  // must refuse.
  chained.correlations.push_back(single({child("c")}));
  auto appended = append_joined(driver, std::move(chained), false);
  ASSERT_FALSE(appended.has_value());
  EXPECT_EQ(appended.error(),
            QueryError::parse("a joined expression cannot itself carry a correlation \u2014 "
                              "chains are flat; splice a chain-carrying fragment at driver "
                              "position"));

  ASSERT_TRUE(append_joined(driver, single({child("b")}), true).has_value());
  // The third argument of append_joined ends up as the outer flag of the entry just added. The
  // earlier refusal does not stop the same driver from accepting this one.
  EXPECT_TRUE(driver.correlations.back().outer);
}

TEST(JoinedExpression, TrailingPipelineMovesToTheDriver) {
  // /a | = 1 <=> /b | = 2 | = 3: the last two stages apply to the joined result.
  Query driver = single({child("a")}, {expr_stage(literal(1))});
  ASSERT_TRUE(append_joined(driver,
                            single({child("b")}, {expr_stage(literal(2)), expr_stage(literal(3))}),
                            false)
                  .has_value());
  // Runs after the append, because it takes its stages from the last joined expression. They go
  // behind the driver's own stage in their old order, giving 1, 2, 3.
  move_trailing_pipeline(driver);
  ASSERT_EQ(driver.pipeline.size(), 3u);
  for (std::int64_t i = 0; i < 3; ++i) {
    // std::get throws if the stage or the expression is of another kind, so a wrong kind fails the
    // test as well as a wrong number.
    const auto& literal_expr = std::get<Stage::Expr>(driver.pipeline[i].v).expr;
    EXPECT_EQ(std::get<Expr::Literal>(literal_expr.v).value, Value::integer(i + 1));
  }
  // The stages must be gone from the joined expression, not merely copied, or they would be
  // present in both pipelines.
  EXPECT_TRUE(driver.correlations.back().pipeline.empty());
}

}  // namespace
}  // namespace druvo
