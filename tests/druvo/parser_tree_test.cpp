/*
 * Checks that syntax trees survive copying, walking and destruction at depths where recursion
 * would run out of stack, that a copy keeps its content and shares nothing with its source, and
 * that kinds are named as the language spells them. Each deep shape comes from a loop that moves
 * the tree built so far into a new outer node. The parameterized test copies that tree, destroys
 * the source and asks max_join_ref for the index at the bottom. The shallow copy tests compare
 * trees node by node, one after rewriting the copy and one after dropping the source.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/parser/substitute_params.hpp"
#include "druvo/syntax/kind_names.hpp"
#include "druvo/syntax/max_join_ref.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "syntax_builders.hpp"

namespace druvo {
namespace {

using namespace druvo::testing;

// With even 100 bytes of stack for each level, a recursive visit of this depth would need about 10
// MB, more than a usual thread stack holds.
constexpr std::size_t kDeep = 100'000;

// Deep trees of each way the node types nest, with "$*7" at the very bottom, so that a walk or
// a copy that stops early cannot give 7. Built bottom-up with loops: building must not recurse.
struct DeepShape {
  const char* name;
  // Holding a factory instead of a finished Query keeps the parameter cheap to copy, and a deep
  // tree exists only while its own test runs.
  std::function<Query()> build;
};

// Vectors are filled by moving: an initializer list would copy the deep part on every round.
template <class T>
std::vector<T> one(T item) {
  std::vector<T> items;
  items.push_back(std::move(item));
  return items;
}

Query with_stage(Stage stage) {
  Query query;
  query.pipeline.push_back(std::move(stage));
  return query;
}

Query wrap(Expr expr) {
  return with_stage(expr_stage(std::move(expr)));
}

// The condition goes in as a predicate of the hop, so a deep tree inside it is reached through
// step, predicate and condition in turn.
Step hop_where(Cond cond) {
  Step::Hop hop;
  hop.matcher = NameMatcher::Name{"a"};
  hop.predicates.push_back(where(std::move(cond)));
  return hop;
}

std::vector<DeepShape> deep_shapes() {
  return {
      {"left-nested additions",
       [] {
         Expr chain = joined(7);
         // The old chain becomes the left operand each time, so the first joined(7) ends up
         // leftmost under 100,000 additions. The argument is moved out before the assignment,
         // which leaves chain free to take the new node.
         for (std::size_t i = 0; i < kDeep; ++i) chain = add(std::move(chain), literal(1));
         return wrap(std::move(chain));
       }},
      {"or chain",
       [] {
         Cond chain = equals(joined(7), literal(1));
         for (std::size_t i = 0; i < kDeep; ++i) {
           // The deep side is again the left one. The right side is a fresh shallow comparison, so
           // the tree grows by one level a round and never doubles.
           chain = Cond::Or{std::move(chain), equals(literal(1), literal(2))};
         }
         return with_stage(Stage::Filter{std::move(chain)});
       }},
      {"negations",
       [] {
         Cond chain = equals(joined(7), literal(1));
         for (std::size_t i = 0; i < kDeep; ++i) chain = Cond::Not{std::move(chain)};
         return with_stage(Stage::Filter{std::move(chain)});
       }},
      {"map stages",
       [] {
         Stage chain = expr_stage(joined(7));
         for (std::size_t i = 0; i < kDeep; ++i) chain = Stage::Map{std::move(chain)};
         return with_stage(std::move(chain));
       }},
      {"groups in groups",
       [] {
         Step chain = hop_where(equals(joined(7), literal(1)));
         for (std::size_t i = 0; i < kDeep; ++i) {
           Step::Group group;
           // The step so far becomes the sole step of the group's sole alternative. It has to be
           // moved out here, before the next line overwrites chain with the group.
           group.alts.push_back(one(std::move(chain)));
           chain = std::move(group);
         }
         Query query;
         query.branches.push_back(path(one(std::move(chain))));
         return query;
       }},
      {"subcontexts in subcontexts",
       [] {
         Query chain = wrap(joined(7));
         for (std::size_t i = 0; i < kDeep; ++i) {
           chain = with_stage(Stage::Subcontext{std::move(chain), std::nullopt});
         }
         return chain;
       }},
      {"paths in predicates",
       [] {
         Expr chain = joined(7);
         for (std::size_t i = 0; i < kDeep; ++i) {
           // One round adds a whole cycle of node types: expression, path, step, predicate,
           // condition and back to expression. A walk that avoids recursion within one type but
           // recurses from one type to another would still fail on this shape.
           chain = Expr::Path{path(one(hop_where(equals(std::move(chain), literal(1)))))};
         }
         return wrap(std::move(chain));
       }},
  };
}

class DeepTreeTest : public ::testing::TestWithParam<DeepShape> {};

TEST_P(DeepTreeTest, CopiesWalksAndDestroysWithoutRecursion) {
  Query original = GetParam().build();
  // The copy is taken while the source is alive, so two full deep trees exist for a moment. One is
  // destroyed by the next assignment and the other at the end of the test, so the destructor meets
  // the full depth both times.
  Query copy = original;
  original = Query();  // destroys the original; the copy must not share any of it
  EXPECT_EQ(max_join_ref(copy), 7u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DeepTreeTest, ::testing::ValuesIn(deep_shapes()),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique within the suite, so "left-nested additions" becomes
                           // "left_nested_additions". A new shape needs a name that stays distinct
                           // after this replacement.
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == ' ' || c == '-') c = '_';
                           }
                           return name;
                         });

TEST(SyntaxTreeCopy, CopyIsIndependentOfItsSource) {
  Expr original = Expr::Match{
      param("p"), {MatchArm{text("k"), false, param("p")}}, add(param("p"), literal(2))};
  Expr copy = original;
  ParamBinding binding;
  binding.emplace("p", literal(9));
  // The rewrite happens in place on the copy. If any child were shared with the source, the
  // parameter there would turn into a literal too, which the checks on source would show. The
  // parameter stands in the subject, an arm and the default, so each kind of child is tried.
  substitute_params(copy, binding, binding);

  const auto& source = std::get<Expr::Match>(original.v);
  EXPECT_EQ(source.subject->kind(), ExprKind::Param);
  EXPECT_EQ(source.arms[0].result.kind(), ExprKind::Param);
  const auto& rewritten = std::get<Expr::Match>(copy.v);
  EXPECT_EQ(rewritten.subject->kind(), ExprKind::Literal);
  EXPECT_EQ(rewritten.arms[0].result.kind(), ExprKind::Literal);
  EXPECT_EQ(std::get<Expr::Arith>(rewritten.otherwise->v).lhs->kind(), ExprKind::Literal);
}

TEST(SyntaxTreeCopy, CopiesEveryPlainPartAlongWithTheNodes) {
  Step::Hop hop;
  hop.axis = Axis::Descendant;
  hop.reach = Reach::Bang;
  hop.matcher = NameMatcher::Regex{*platform::regex::Regex::compile("^a.*")};
  hop.leaf = true;
  hop.traits = {TraitClause{{"x", "!y"}}};
  hop.predicates = {nth(-1), Predicate::Range{2, std::nullopt},
                    where(equals(property("size"), literal(10)))};
  Branch branch = path({Step::Mark{"m"}, std::move(hop)});
  branch.anchor = Anchor::MarksName{"n"};
  branch.projection = Projection::Core{"name"};
  Query original =
      query({std::move(branch)}, {Stage::Func{"upper", {StageArg::Span{1, 3}}}, Stage::Spread{true},
                                  Stage::Recall{RecallRef::Named{"r"}}});
  original.correlations.push_back(query({path({child("b")})}));
  original.correlations.back().outer = true;

  const Query copy = original;
  // Dropping the source first means that the reads below cannot lean on storage it owned.
  original = Query();

  // The size is asserted, not just expected, because the next line indexes the vector and must not
  // run when it is empty.
  ASSERT_EQ(copy.branches.size(), 1u);
  const Branch& copied = copy.branches[0];
  EXPECT_EQ(copied.anchor, Anchor(Anchor::MarksName{"n"}));
  EXPECT_EQ(copied.projection, std::optional<Projection>(Projection::Core{"name"}));
  ASSERT_EQ(copied.steps.size(), 2u);
  EXPECT_EQ(std::get<Step::Mark>(copied.steps[0].v).name, "m");
  const auto& copied_hop = std::get<Step::Hop>(copied.steps[1].v);
  // One text covers two fields: "//" comes from the axis and "!" from the reach, so losing either
  // in the copy changes it.
  EXPECT_EQ(presented_axis_text(copied_hop.axis, copied_hop.reach), "//!");
  EXPECT_EQ(matcher_text(copied_hop.matcher), "^a.*");
  // The pattern text and the compiled regex are separate parts of the matcher. A search that
  // succeeds shows that the compiled part came along in working order.
  EXPECT_TRUE(std::get<NameMatcher::Regex>(copied_hop.matcher.v).compiled.search("abc"));
  EXPECT_TRUE(copied_hop.leaf);
  EXPECT_EQ(copied_hop.traits, (std::vector<TraitClause>{TraitClause{{"x", "!y"}}}));
  ASSERT_EQ(copied_hop.predicates.size(), 3u);
  EXPECT_EQ(std::get<Predicate::Index>(copied_hop.predicates[0].v).index, -1);
  EXPECT_EQ(std::get<Predicate::Range>(copied_hop.predicates[1].v).from, 2);
  const Cond& cond = std::get<Predicate::Cond>(copied_hop.predicates[2].v).cond;
  const auto& compare = std::get<Cond::Compare>(cond.v);
  EXPECT_EQ(std::get<Expr::Literal>(compare.rhs.v).value, Value::integer(10));
  ASSERT_EQ(copy.pipeline.size(), 3u);
  EXPECT_EQ(std::get<Stage::Func>(copy.pipeline[0].v).name, "upper");
  EXPECT_TRUE(std::get<Stage::Spread>(copy.pipeline[1].v).outer);
  EXPECT_EQ(std::get<Stage::Recall>(copy.pipeline[2].v).ref, RecallRef(RecallRef::Named{"r"}));
  ASSERT_EQ(copy.correlations.size(), 1u);
  EXPECT_TRUE(copy.correlations[0].outer);
}

TEST(SyntaxTreeCopy, SelfAssignmentKeepsTheTree) {
  Expr expr = add(literal(1), literal(2));
  const Expr& same = expr;
  // Going through a const reference picks copy assignment with source and target as the same
  // object. An operator that released its own children before reading the other side would lose 1
  // + 2 here.
  expr = same;
  ASSERT_EQ(expr.kind(), ExprKind::Arith);
  EXPECT_EQ(std::get<Expr::Literal>(std::get<Expr::Arith>(expr.v).rhs->v).value, Value::integer(2));
}

TEST(KindNames, PresentTheLanguagesWords) {
  EXPECT_EQ(presented_axis_text(Axis::Descendant, Reach::Question), "//?");
  EXPECT_EQ(presented_axis_text(Axis::FollowingSiblings, Reach::Bang), ">>!");
  // The backslashes are escaped, so the expected text is two characters long.
  EXPECT_EQ(presented_axis_text(Axis::Ancestor, Reach::None), "\\\\");
  EXPECT_EQ(axis_text(Axis::ReverseResolve), "<--");
  EXPECT_EQ(cmp_op_text(CmpOp::Contains), "*=");
  EXPECT_EQ(arith_op_text(ArithOp::IntDiv), "idiv");
  EXPECT_EQ(expr_kind_name(ExprKind::Capsae), "capsae");
  EXPECT_EQ(expr_kind_name(ExprKind::Context), "context");
  EXPECT_EQ(stage_kind_name(StageKind::ExprPush), "expr-push");
  EXPECT_EQ(stage_kind_name(StageKind::Map), "map");
  EXPECT_EQ(step_kind_name(Step::Hop{}), "step");
  // A push has no fixed name: its body decides. An expression body gives "expr-push" and a query
  // body gives "subcontext", even though both are the same step type.
  EXPECT_EQ(step_kind_name(Step::Push{std::nullopt, PushBody::Expr{literal(1)}}), "expr-push");
  EXPECT_EQ(step_kind_name(Step::Push{std::nullopt, PushBody::Query{Query()}}), "subcontext");
  EXPECT_EQ(cond_kind_name(CondKind::Compare), "compare");
  // Not every condition has a name of its own. A bare test yields nullopt, so callers must handle
  // the empty case.
  EXPECT_EQ(cond_kind_name(CondKind::Test), std::nullopt);
  EXPECT_EQ(matcher_text(NameMatcher::Any{}), "*");
  EXPECT_EQ(matcher_kind_name(NameMatcherKind::Dot), "dot");
  EXPECT_EQ(recall_ref_text(RecallRef::Index{3}), "$.3");
  EXPECT_EQ(recall_ref_text(RecallRef::PercentPercent{}), "%%.");
  for (Axis axis : {Axis::Child, Axis::Parent, Axis::NextSibling, Axis::PrevSibling, Axis::EdgeOut,
                    Axis::EdgeIn}) {
    EXPECT_TRUE(is_single_hop_axis(axis)) << axis_text(axis);
  }
  EXPECT_FALSE(is_single_hop_axis(Axis::Descendant));
  // Following edges in both directions does not count as a single hop, although each one-way edge
  // axis above does.
  EXPECT_FALSE(is_single_hop_axis(Axis::EdgeBoth));
}

}  // namespace
}  // namespace druvo
