/*
 * Exercises the functions that walk a syntax tree: the searches for join references, outer-scope
 * references and reverse resolutions, the generic tree::walk, and the rewriting done by
 * substitute_params. Small helpers build steps that hide an expression in a predicate, a group or
 * a pushed query, and each test asks whether the walk gets there or rightly stays out. Order
 * matters as well as reach: the walk must meet nodes in a fixed sequence, stop when told to and
 * skip what its filter refuses. For substitution, the tests read the rewritten tree back by hand
 * to see which binding table was used where.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "druvo/parser/has_reverse_resolution.hpp"
#include "druvo/parser/substitute_params.hpp"
#include "druvo/syntax/max_join_ref.hpp"
#include "druvo/syntax/tree_children.hpp"
#include "druvo/syntax/uses_outer_scope.hpp"
#include "small_stack.hpp"
#include "syntax_builders.hpp"

namespace druvo {
namespace {

using namespace druvo::testing;

// "/a[cond]".
Step a_where(Cond cond) {
  return child("a", {where(std::move(cond))});
}

// "(.name(/b[cond]))" inside a group: a pattern push whose body is a query.
Step push_query(Cond cond) {
  Step::Push push;
  push.name = "n";
  push.body = PushBody::Query{query({path({child("b", {where(std::move(cond))})})})};
  // The push stands in the same alternative as the child step before it, so a walk must pass
  // group, alternative, push, inner query and predicate to reach the condition.
  return group({{child("x"), std::move(push)}});
}

struct JoinRefCase {
  const char* name;
  Step step;
  std::uint64_t expected;
};

TEST(MaxJoinRef, FindsTheHighestIndexWhereverExpressionsStand) {
  Expr piped = Expr::Piped{literal(1), {}};
  std::get<Expr::Piped>(piped.v).stages.push_back(
      Stage::Func{"default", {StageArg::Expr{joined(3)}}});
  Expr conditional = Expr::Cond{Cond(Cond::Test{property("x")}), literal(1), joined(4)};
  Expr in_arm = Expr::Match{property("x"), {MatchArm{joined(5), false, literal(1)}}, literal(2)};
  Expr in_default =
      Expr::Match{property("x"), {MatchArm{literal(1), false, literal(1)}}, joined(6)};
  Expr in_interp = Expr::Interp{{InterpSegment::Text{"n="}, InterpSegment::Expr{joined(8)}}};

  // The buried indexes differ from case to case, so a wrong result hints at which one was found
  // instead. In the first case the higher index comes first: a walk that kept the last reference
  // seen would answer 1, not 2. In the last case the outer context has index 1 itself and its
  // steps hold 11, so both its own index and its steps have to be looked at.
  const std::vector<JoinRefCase> cases = {
      // /a[::x = $*2::x][::y = $*1::y]
      {"two references",
       child("a",
             {where(equals(property("x"), joined(2))), where(equals(property("y"), joined(1)))}),
       2},
      // /a[$*::x = 1]: "$*" without an index is no reference.
      {"no index", a_where(equals(joined(std::nullopt), literal(1))), 0},
      {"none", a_where(equals(property("x"), literal(1))), 0},
      {"expression pipe", a_where(Cond::Test{std::move(piped)}), 3},
      {"conditional", a_where(Cond::Test{std::move(conditional)}), 4},
      {"match arm", a_where(Cond::Test{std::move(in_arm)}), 5},
      {"match default", a_where(Cond::Test{std::move(in_default)}), 6},
      {"interpolation", a_where(Cond::Test{std::move(in_interp)}), 8},
      {"pattern push body", push_query(equals(property("y"), joined(9))), 9},
      {"inside the steps of $*",
       a_where(Cond::Test{
           Expr::Context{1, {child("c", {where(equals(joined(11), literal(1)))})}, std::nullopt}}),
       11},
  };
  for (const JoinRefCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(max_join_ref(c.step), c.expected);
  }
}

TEST(MaxJoinRef, ReachesJoinedQueriesAndStages) {
  Query driver = query({path({child("a")})}, {expr_stage(joined(2))});
  driver.correlations.push_back(query({path({a_where(equals(property("x"), joined(5)))})}));
  // The joined query holds 5 and the pipeline 2, so the whole query answers with the larger. Asked
  // about the stage alone, the next line gets 2, since a walk does not look above the root it is
  // given.
  EXPECT_EQ(max_join_ref(driver), 5u);
  EXPECT_EQ(max_join_ref(driver.pipeline[0]), 2u);
  EXPECT_EQ(max_join_ref(Stage::Nav{path({a_where(equals(joined(4), literal(1)))})}), 4u);
  // The 1 here is a position in a predicate, not a join reference, so the answer stays 0.
  EXPECT_EQ(max_join_ref(Stage::Select{nth(1)}), 0u);
}

TEST(UsesOuterScope, FindsDollarDollarAtAnyDepth) {
  // /a[$$::x = ::y] and /a[::x = ::y]
  EXPECT_TRUE(uses_outer_scope(a_where(equals(outer("x"), property("y")))));
  EXPECT_FALSE(uses_outer_scope(a_where(equals(property("x"), property("y")))));
  // A join reference is not an outer-scope reference, even though both point outside the current
  // step.
  EXPECT_FALSE(uses_outer_scope(a_where(equals(joined(1), property("y")))));

  // The reference sits in the result of a match arm, and the next line adds a test and a negation
  // on top, so several node types have to be crossed.
  Expr deep = Expr::Match{property("x"), {MatchArm{literal(1), false, outer("z")}}, literal(2)};
  EXPECT_TRUE(uses_outer_scope(Cond::Not{Cond(Cond::Test{std::move(deep)})}));
  EXPECT_TRUE(uses_outer_scope(push_query(equals(outer("x"), literal(1)))));
  EXPECT_TRUE(uses_outer_scope(Expr::Neg{outer("x")}));
}

// The literals met by a walk, in the order it meets them.
template <class Root, class Enter = tree::EnterAll>
std::vector<std::int64_t> literals_met(const Root& root, Enter enter = {},
                                       std::size_t stop_after = SIZE_MAX) {
  std::vector<std::int64_t> met;
  tree::walk(
      root,
      [&](const auto& node) {
        // The visitor is called with nodes of several types, so the choice is made at compile
        // time: only an Expr has the literal alternative looked up below.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(node)>, Expr>) {
          if (const auto* literal = std::get_if<Expr::Literal>(&node.v)) {
            // This reads every literal as an integer, so trees passed to this helper should hold
            // no other kind of literal.
            met.push_back(literal->value.as_int());
          }
        }
        // Returning false ends the walk. The count is tested after the literal has been added, so
        // a limit of 3 gives exactly three entries, and the default limit is never reached.
        return met.size() < stop_after;
      },
      enter);
  return met;
}

TEST(TreeWalk, MeetsNodesInSourceOrderParentsFirst) {
  // /a[1 = 2 + 3]/b[4] | = 5, with "6 = 7" in a joined query.
  Query root = query({path({a_where(equals(literal(1), add(literal(2), literal(3)))),
                            child("b", {where(equals(literal(4), literal(4)))})})},
                     {expr_stage(literal(5))});
  root.correlations.push_back(query({path({a_where(equals(literal(6), literal(7)))})}));
  // Joined queries come before the branches, and the pipeline comes last: 6 and 7, then 1, 2, 3,
  // 4, 4 from the path, then 5. Within an expression the left operand precedes the right.
  EXPECT_EQ(literals_met(root), (std::vector<std::int64_t>{6, 7, 1, 2, 3, 4, 4, 5}));
  // Ended early, it meets no more than it was let.
  EXPECT_EQ(literals_met(root, tree::EnterAll{}, 3), (std::vector<std::int64_t>{6, 7, 1}));
}

TEST(TreeWalk, LeavesOutWhatEnterRefusesAndAllBelowIt) {
  Query root = query({path({a_where(equals(literal(1), add(literal(2), literal(3))))})},
                     {expr_stage(literal(4))});
  // The filter is asked about a child before it is entered and sees the parent too. It is generic
  // because children can be of any node type; those that are not expressions are let through.
  auto no_arith = [](const auto& /*parent*/, const auto& child) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(child)>, Expr>) {
      return child.kind() != ExprKind::Arith;
    } else {
      return true;
    }
  };
  // Refusing the addition loses 2 and 3 along with it, but not the rest: 1 is its sibling and 4
  // stands in the pipeline.
  EXPECT_EQ(literals_met(root, no_arith), (std::vector<std::int64_t>{1, 4}));
}

TEST(TreeWalk, WalksAChainDeeperThanAnyCallStackWould) {
  constexpr int kDeep = 100000;
  Expr chain = literal(0);
  // Counting from 1 gives 99,999 additions, each with one literal, plus the literal 0 at the
  // bottom: 100,000 in all, as asserted below.
  for (int i = 1; i < kDeep; ++i) chain = add(std::move(chain), literal(1));
  std::vector<std::int64_t> met;
  // Only the walk runs on the small stack. Building the chain and destroying it happen outside, so
  // a failure here points to the walk itself.
  testing::on_small_stack([&] { met = literals_met(chain); });
  ASSERT_EQ(met.size(), static_cast<std::size_t>(kDeep));
  // The 0 lies deepest but also leftmost, so it is met before any of the ones.
  EXPECT_EQ(met.front(), 0);
}

class SubstituteParamsTest : public ::testing::Test {
 protected:
  // Both tables bind the same name to different values, so the number found after a rewrite tells
  // which table was consulted: 1 for main, 2 for interp.
  SubstituteParamsTest() {
    main.emplace("p", literal(1));
    interp.emplace("p", literal(2));
  }

  static std::int64_t literal_int(const Expr& expr) {
    // If the parameter was left in place, std::get throws and the test fails there, so this checks
    // the kind as well as the value.
    return std::get<Expr::Literal>(expr.v).value.as_int();
  }

  ParamBinding main;
  ParamBinding interp;
};

TEST_F(SubstituteParamsTest, RewritesBoundParametersEverywhereAndLeavesOthers) {
  // def &f($p): /a[$p = $q] | .n(/b[::x = $p]) | default($p)
  Query body = query({path({a_where(equals(param("p"), param("q")))})});
  body.pipeline.push_back(Stage::Subcontext{
      query({path({child("b", {where(equals(property("x"), param("p")))})})}), std::string("n")});
  body.pipeline.push_back(Stage::Func{"default", {StageArg::Expr{param("p")}}});

  substitute_params(body, main, main);

  const auto& hop = std::get<Step::Hop>(body.branches[0].steps[0].v);
  const auto& compare =
      std::get<Cond::Compare>(std::get<Predicate::Cond>(hop.predicates[0].v).cond.v);
  EXPECT_EQ(literal_int(compare.lhs), 1);
  // A name missing from the table is left as a parameter, so a partly bound body is still a valid
  // tree.
  EXPECT_EQ(std::get<Expr::Param>(compare.rhs.v).name, "q");

  const Query& sub = std::get<Stage::Subcontext>(body.pipeline[0].v).query;
  const auto& sub_hop = std::get<Step::Hop>(sub.branches[0].steps[0].v);
  const auto& sub_compare =
      std::get<Cond::Compare>(std::get<Predicate::Cond>(sub_hop.predicates[0].v).cond.v);
  EXPECT_EQ(literal_int(sub_compare.rhs), 1);

  const auto& arg = std::get<StageArg::Expr>(std::get<Stage::Func>(body.pipeline[1].v).args[0].v);
  EXPECT_EQ(literal_int(arg.expr), 1);
}

TEST_F(SubstituteParamsTest, InterpolationSegmentsUseTheInterpolationTable) {
  // $p + "${$p} ${($p | upper)}"
  Expr piped = Expr::Piped{param("p"), {}};
  std::get<Expr::Piped>(piped.v).stages.push_back(Stage::Func{"upper", {}});
  Expr expr =
      add(param("p"), Expr::Interp{{InterpSegment::Expr{param("p")}, InterpSegment::Text{" "},
                                    InterpSegment::Expr{std::move(piped)}}});

  // The switch of tables holds for everything below an interpolation segment. The left operand
  // becomes 1, while the parameter in the first segment and the one inside the piped expression
  // both become 2.
  substitute_params(expr, main, interp);

  const auto& sum = std::get<Expr::Arith>(expr.v);
  EXPECT_EQ(literal_int(*sum.lhs), 1);
  const auto& segments = std::get<Expr::Interp>(sum.rhs->v).segments;
  EXPECT_EQ(literal_int(std::get<InterpSegment::Expr>(segments[0].v).expr), 2);
  EXPECT_EQ(std::get<InterpSegment::Text>(segments[1].v).text, " ");
  const auto& inner = std::get<Expr::Piped>(std::get<InterpSegment::Expr>(segments[2].v).expr.v);
  EXPECT_EQ(literal_int(*inner.inner), 2);
}

TEST_F(SubstituteParamsTest, DoesNotWalkIntoTheArgumentItPutsIn) {
  // An argument that mentions its own parameter stays as bound: $p + 1 with $p := $p + 1.
  ParamBinding self;
  self.emplace("p", add(param("p"), literal(1)));
  Expr expr = add(param("p"), literal(1));
  // The result is ($p + 1) + 1. Were the inserted argument walked in turn, its own parameter would
  // be replaced again, and so on without end.
  substitute_params(expr, self, self);
  const auto& outer_sum = std::get<Expr::Arith>(expr.v);
  const auto& inner_sum = std::get<Expr::Arith>(outer_sum.lhs->v);
  EXPECT_EQ(std::get<Expr::Param>(inner_sum.lhs->v).name, "p");

  Expr lone = param("p");
  // Here the root itself is the parameter, so the expression passed in has to be replaced as a
  // whole and not just have its children rewritten.
  substitute_params(lone, main, main);
  EXPECT_EQ(literal_int(lone), 1);
}

TEST_F(SubstituteParamsTest, EmptyTablesChangeNothing) {
  Expr expr = add(param("p"), param("q"));
  substitute_params(expr, {}, {});
  EXPECT_EQ(std::get<Expr::Param>(std::get<Expr::Arith>(expr.v).lhs->v).name, "p");
}

TEST(HasReverseResolution, LooksThroughGroupsOnly) {
  struct Case {
    const char* name;
    Step step;
    bool expected;
  };
  Step nested = group({{child("a")}, {resolution("rel", Axis::ReverseResolve)}});
  // Each round wraps the group in one more, so the reverse resolution ends up four groups deep.
  for (int i = 0; i < 3; ++i) nested = group({{std::move(nested)}});
  Step::Push push;
  push.body = PushBody::Query{query({path({resolution("rel", Axis::ReverseResolve)})})};

  // The last two cases do contain a reverse resolution, yet expect false, because predicates and
  // push bodies do not count. A walk over all children would wrongly answer true for both.
  std::vector<Case> cases;
  cases.push_back({"(/a|::rel<--Kind)",
                   group({{child("a")}, {resolution("rel", Axis::ReverseResolve)}}), true});
  cases.push_back({"/a", child("a"), false});
  cases.push_back({"::rel-->", resolution("rel", Axis::Resolve), false});
  cases.push_back({"deep group", std::move(nested), true});
  cases.push_back({"predicate holding one",
                   a_where(Cond::Test{Expr::Path{path({resolution("r", Axis::ReverseResolve)})}}),
                   false});
  cases.push_back({"push body holding one", group({{child("x"), std::move(push)}}), false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(has_reverse_resolution(c.step), c.expected);
  }
}

}  // namespace
}  // namespace druvo
