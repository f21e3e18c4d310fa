/*
 * Checks the functions that inspect or split a parsed query without running it: the search for sh
 * stages and its refusal, the searches for unbound join references and for @*, the splitting of
 * join conditions, and the prediction of whether a pipeline yields values. Most tests parse a
 * short query text, hand the tree to one walker and compare the answer with a table row. Where a
 * text is awkward for the purpose, the parsed tree is edited in place. The last test builds very
 * deep trees by hand to show that the walks do not need stack in proportion to depth.
 */
#include <gtest/gtest.h>

#include "tests/druvo/small_stack.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "druvo/exec/pipeline_yields_values.hpp"
#include "druvo/exec/query_walkers.hpp"
#include "druvo/exec/refuse_sh.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parser.hpp"
#include "expr_dump.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

using ::druvo::testing::on_small_stack;

// Goes through the tokenizer and the parser with macros. On an error it records a failure with the
// message and returns an empty Query, so a test goes on and its own check runs against that empty
// tree.
Query parse(const std::string& text) {
  auto tokens = tokenize(text);
  if (!tokens) {
    ADD_FAILURE() << text << ": " << display_query_error(tokens.error());
    return Query{};
  }
  auto query = parse_with_macros(*tokens, {}, nullptr);
  if (!query) {
    ADD_FAILURE() << text << ": " << display_query_error(query.error());
    return Query{};
  }
  return std::move(*query);
}

Cond parse_cond(const std::string& text) {
  auto tokens = tokenize(text);
  if (!tokens) {
    ADD_FAILURE() << text << ": " << display_query_error(tokens.error());
    return Cond{};
  }
  Parser parser(*tokens, {}, macros_without_data());
  auto cond = parse_condition(parser);
  if (!cond) {
    ADD_FAILURE() << text << ": " << display_query_error(cond.error());
    return Cond{};
  }
  // parse_condition may stop before the text ends, and the rest would then be dropped unnoticed;
  // this makes leftover tokens a failure.
  EXPECT_TRUE(parser.at_end()) << text;
  return std::move(*cond);
}

// The last stage of the query's pipeline.
Stage last_stage(const std::string& text) {
  Query query = parse(text);
  // back() on an empty vector is undefined, so a query without stages is reported and answered
  // with a default Stage.
  if (query.pipeline.empty()) {
    ADD_FAILURE() << text << ": no stage";
    return Stage{};
  }
  return query.pipeline.back();
}

// Shared by the sh table and the pipeline_yields_values table; expected is the answer of whichever
// walker the test asks.
struct QueryCase {
  const char* text;
  bool expected;
};

// Each true row hides the command in another part of the tree, so a walker that forgets a kind of
// node fails on its own row. A command in backticks counts just as sh(...) does. The false rows
// use the word as a step, a property or plain text, which must not count.
TEST(QueryUsesSh, FindsTheStageWhereverItStands) {
  const QueryCase cases[] = {
      {"/a | sh(ls)", true},
      {"/a | `ls`", true},
      {"/a | `echo ${::name}`", true},
      {"/a $| sh(ls)", true},
      // Sub-queries: subcontext stages and steps, their predicates and pipelines.
      {"/a | .k(/b[(::x | sh(ls))])", true},
      {"(/a .n(/b[(::x | sh(ls))]) /c)", true},
      {"(/a .n(/b | sh(ls)) /c)", true},
      {"(/a .n((::x | sh(ls))) /c)", true},
      // Joined queries: their predicates and their own pipelines.
      {"/a <=> /b[(::x | sh(ls)) = $$::x]", true},
      {"/a <=> /b | sh(ls) <=> /c", true},
      {"/a <=> /b <=> /c[::x = $*1/d[(::y | sh(ls))]]", true},
      // Expressions in predicates, arguments and stages.
      {"/a[(::x | sh(ls))]", true},
      {"/a[(::x $| sh(ls))]", true},
      {"/a[upper(sh(::x))]", true},
      {"/a @| sort_by((::x | sh(ls)))", true},
      {"/a | /b[(::x | sh(ls))]", true},
      {"/a | [(::x | sh(ls))]", true},
      {"/a | .k(::x + (::y | sh(ls)))", true},
      {"= 1 + (::x | sh(ls))", true},
      {"/a[- (::x | sh(ls)) = 1]", true},
      {"/a[((::x | sh(ls)) = 1)]", true},
      {"/a[not (::x | sh(ls))]", true},
      {"/a[::x = 1 or (::x | sh(ls))]", true},
      {"/a[::x = 1 and (::x | sh(ls))]", true},
      {"/a[::x = $$/b[(::y | sh(ls))]]", true},
      {"/a | (::x ? (::y | sh(ls)) : 2)", true},
      {"/a | (::x ?= (::y | sh(ls)) ? 1 : 2)", true},
      {"/a | (::x ?= 1 ? (::y | sh(ls)) : 2)", true},
      {"/a | (::x ?= 1 ? 2 : (::y | sh(ls)))", true},
      {"/a | \"n${(::x | sh(ls))}\"", true},
      {"(/a|/b)*[(::x | sh(ls))]", true},
      {"(/a[(::x | sh(ls))]|/b)*", true},
      // The word sh as a name, a text or a property is no stage.
      {"/a/sh", false},
      {"/a[::x = sh]", false},
      {"/a[::sh = 'sh']", false},
      {"/a | 'sh(ls)'", false},
      {"/a | .k(/b[::x = 1] | upper) | trim @| count", false},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(query_uses_sh(parse(c.text)), c.expected);
  }
}

TEST(QueryUsesSh, MatchesTheNameExactlyForFunctionsAndAggregates) {
  struct NameCase {
    const char* name;
    bool expected;
  };
  const NameCase cases[] = {
      {"sh", true}, {"shell", false}, {"SH", false}, {"Sh", false}, {"sh ", false}, {"s", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Query func = parse("/a | upper");
    // The name is overwritten in the parsed tree, which lets the test try names such as "sh " with
    // a trailing blank without writing them as query text. std::get throws if the stage is not a
    // function, so the parsed query must keep this shape.
    std::get<Stage::Func>(func.pipeline[0].v).name = c.name;
    EXPECT_EQ(query_uses_sh(func), c.expected);
    // Deep inside a predicate's piped expression too.
    Query nested = parse("/a[(::x @| count)]");
    // Walks down by hand to the aggregate inside the predicate: first branch, first step, its
    // first predicate, the tested expression, then its first piped stage. Each std::get relies on
    // the query text above.
    auto& hop = std::get<Step::Hop>(nested.branches[0].steps[0].v);
    auto& test = std::get<Cond::Test>(std::get<Predicate::Cond>(hop.predicates[0].v).cond.v);
    std::get<Stage::Agg>(std::get<Expr::Piped>(test.expr.v).stages[0].v).name = c.name;
    EXPECT_EQ(query_uses_sh(nested), c.expected);
  }
}

TEST(RefuseSh, RefusesAQueryThatRunsACommandAnywhere) {
  for (const char* text : {"/a | .k(/b[(::x | sh(ls))])", "/a @| sort_by((::x | sh(ls)))",
                           "/a <=> /b | `date` <=> /c"}) {
    SCOPED_TRACE(text);
    auto refused = refuse_sh(parse(text));
    EXPECT_FALSE(refused.has_value());
    // Asks for the error only when there is one; a query that was wrongly let through has already
    // been reported.
    if (refused.has_value()) continue;
    EXPECT_EQ(display_query_error(refused.error()),
              "not yet supported: the sh(...) stage runs external commands; pass --allow-shell");
  }
  // A query without commands must come back as a value, or the refusals above would prove nothing.
  EXPECT_TRUE(refuse_sh(parse("/a | upper")).has_value());
}

// bindings[n - 1] belongs to the reference $*n, and an empty optional stands for a join that is
// not bound yet.
struct BindingCase {
  const char* cond;
  std::vector<std::optional<std::uint64_t>> bindings;
  bool expected;
};

// Only the binding that a reference names decides: $*2 with {5, none} reads the second entry,
// which is empty, and gives true, while {none, 5} gives false although the first is unbound. A
// number past the end of the list gives false and must not be used as an index.
TEST(ConditionMentionsUnboundJoin, LooksAtTheBindingEachReferenceNames) {
  const std::optional<std::uint64_t> none;
  const BindingCase cases[] = {
      {"$*2::x = 1", {5, none}, true},
      {"$*2::x = 1", {none, 5}, false},
      {"$*1::x = 1", {none, 5}, true},
      // 0 reads the first binding, as 1 does.
      {"$*0::x = 1", {none}, true},
      {"$*0::x = 1", {5, none}, false},
      // A reference beyond the bindings, and "$*" without a number, name no binding.
      {"$*3::x = 1", {none, none}, false},
      {"$*::x = 1", {none}, false},
      {"::x = 1", {none}, false},
      {"$*1::x = 1", {}, false},
  };
  for (const BindingCase& c : cases) {
    SCOPED_TRACE(c.cond);
    EXPECT_EQ(condition_mentions_unbound_join(parse_cond(c.cond), c.bindings), c.expected);
  }
}

// Every row uses one unbound binding, so the answer is true exactly when the walker reaches $*1.
// The input of a pipe is searched but the arguments of its stages are not, and an expression in a
// subcontext step is searched while a sub-query there is not. In the $*2/c row the $*2 itself
// names no binding, so the true comes from the predicate behind it.
TEST(ConditionMentionsUnboundJoin, SearchesOperandsButNotPipedStagesOrSubQueries) {
  const BindingCase cases[] = {
      {"not (::a = 1 and ::b = $*1::c)", {}, true},
      {"::a = 1 or $*1::c", {}, true},
      {"$$::x = $*1::y", {}, true},
      {"- $*1::y = 1", {}, true},
      {"/b[::x = $*1::y]", {}, true},
      {"$*2/c[::x = $*1::y]", {}, true},
      {"\"${$*1::y}\"", {}, true},
      {"(::x ?= 1 ? $*1::y : 2)", {}, true},
      {"(::x ? 1 : $*1::y)", {}, true},
      {"($*1::y | upper)", {}, true},
      {"(/b .n(($*1::y)))", {}, true},
      {"(::x @| sort_by($*1::y))", {}, false},
      {"(/b .n(/c[::x = $*1::y]))", {}, false},
  };
  for (const BindingCase& c : cases) {
    SCOPED_TRACE(c.cond);
    const std::vector<std::optional<std::uint64_t>> bindings{std::nullopt};
    EXPECT_EQ(condition_mentions_unbound_join(parse_cond(c.cond), bindings), c.expected);
  }
}

struct StageCase {
  const char* text;  // the last stage is asked
  bool expected;
};

// The dividing line is whose items @* would stand for. .k(@*) is evaluated with the items of the
// stage and counts, while in .k(/b[::x = @*]) the predicate belongs to a sub-query with items of
// its own and does not.
TEST(StageUsesCapsae, SearchesTheStageButNotWhatRunsWithItsOwnItems) {
  const StageCase cases[] = {
      {"/a | (@* @| count)", true},
      {"/a | [::x = @*]", true},
      {"/a | [-@*]", true},
      {"/a | [(@* ? 1 : 2)]", true},
      {"/a | .k(@*)", true},
      {"/a $| [::x = @*]", true},
      {"/a @| sort_by((@* @| count))", true},
      {"/a | (::x @| sort_by(@*))", true},
      {"/a | [(/b .n((@*)) /d)]", true},
      {"/a | \"${@*}\"", true},
      {"/a | .k(/b[::x = @*])", false},
      {"/a | /b[::x = @*]", false},
      {"/a | [(/b .n(/c[::x = @*]) /d)]", false},
      {"/a | ::x", false},
      {"/a @| sort_by(::x)", false},
      {"/a | .", false},
      {"/a | @.", false},
      {"/a | ...", false},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(stage_uses_capsae(last_stage(c.text)), c.expected);
  }
}

// A predicate list as text, to compare what stays and what is taken.
std::string describe(const std::vector<Predicate>& predicates) {
  std::string out;
  for (const Predicate& predicate : predicates) {
    out += '[';
    switch (predicate.kind()) {
      case PredicateKind::Cond:
        out += testing::dump_cond(std::get<Predicate::Cond>(predicate.v).cond);
        break;
      case PredicateKind::Index:
        out += '#' + std::to_string(std::get<Predicate::Index>(predicate.v).index);
        break;
      // The bounds are left out, so two different ranges describe alike; a test that cares about
      // them has to compare them itself.
      case PredicateKind::Range:
        out += "range";
        break;
    }
    out += ']';
  }
  return out;
}

// Throws if the step is not a hop, so callers check the shape first. The reference points into the
// step, which must outlive it.
const std::vector<Predicate>& hop_predicates(const Step& step) {
  return std::get<Step::Hop>(step.v).predicates;
}

// Conditions naming $$ or $*1 are taken, while the index [1] and the plain [::z = 1] stay in their
// order. What is taken from both branches ends up in one list, first branch first, so it no longer
// shows which branch a condition came from. The second branch keeps a hop with no predicates.
TEST(SplitJoinConditions, TakesTheJoinConditionsOfEachBranchsLastHop) {
  Query driver = parse("/a <=> /b <=> /c[1][$$::x = ::y][::z = 1][::w = $*1::w] || /d[$$::v]");
  // ASSERT stops the test here, since the next line indexes the second joined query.
  ASSERT_EQ(driver.correlations.size(), 2u);
  auto [rewritten, taken] = split_join_conditions(driver.correlations[1]);
  EXPECT_EQ(describe(taken),
            "[cmp(outer(path( ::x)) = path( ::y))][cmp(path( ::w) = context(1 ::w))]"
            "[test(outer(path( ::v)))]");
  ASSERT_EQ(rewritten.branches.size(), 2u);
  EXPECT_EQ(describe(hop_predicates(rewritten.branches[0].steps.back())),
            "[#1][cmp(path( ::z) = 1)]");
  EXPECT_EQ(describe(hop_predicates(rewritten.branches[1].steps.back())), "");
}

// A null kept marks rows whose last step is not a plain hop: a repeated group or a trailing dot.
// Nothing is taken from those, nor from an earlier hop, even if the condition names $$. In the
// first row $$ sits inside a sum, and the whole comparison is still taken.
TEST(SplitJoinConditions, LeavesEverythingButTheLastHopAsWritten) {
  struct SplitCase {
    const char* text;  // parsed alone: "$$" needs no join
    const char* kept;  // the predicates of the last step, when it is a hop
    std::size_t taken;
  };
  const SplitCase cases[] = {
      // An outer operand anywhere in the condition takes it out; a plain one beside it stays.
      {"/b[::x = ($$::y + 1)][::x = 2]", "[cmp(path( ::x) = 2)]", 1},
      {"/b[$$::y]/c[::x = 2]", "[cmp(path( ::x) = 2)]", 0},
      {"/b[$$::y]/c", "", 0},
      {"/b(/c)*[$$::y]", nullptr, 0},
      {"/b[$$::y] .", nullptr, 0},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    Query joined = parse(c.text);
    auto [rewritten, taken] = split_join_conditions(joined);
    EXPECT_EQ(taken.size(), c.taken);
    const Step& last = rewritten.branches[0].steps.back();
    if (c.kept != nullptr) {
      EXPECT_EQ(describe(hop_predicates(last)), c.kept);
    }
    // Every other step keeps its predicates.
    const Step& first = rewritten.branches[0].steps.front();
    // In a branch of one step the first and the last are the same object, whose predicates may
    // rightly have shrunk, so the addresses are compared before expecting them unchanged.
    if (&first != &last) {
      EXPECT_EQ(describe(hop_predicates(first)),
                describe(hop_predicates(joined.branches[0].steps.front())));
    }
    // The group row carries its predicate on the group itself, and it must still be there after
    // the split.
    if (const auto* group = std::get_if<Step::Group>(&last.v)) {
      EXPECT_EQ(group->predicates.size(), 1u);
    }
  }
}

TEST(SplitJoinConditions, CopiesTheRestOfTheQuery) {
  Query driver = parse("/a <=>? /b[$$::x = ::y] | $$::x <=> /c");
  ASSERT_EQ(driver.correlations.size(), 2u);
  auto [rewritten, taken] = split_join_conditions(driver.correlations[0]);
  EXPECT_EQ(taken.size(), 1u);
  // The mark set by "<=>?" has to survive the rewriting along with the pipeline.
  EXPECT_TRUE(rewritten.outer);
  // A reference in the pipeline is not a join condition.
  EXPECT_EQ(testing::dump_query(rewritten), "hop(/,name:b) | expr(outer(path( ::x)))");
}

// The answer starts from the branches, where one projection among them is enough, and each stage
// then keeps or changes it. For group(::x), window, ungroup, ungroup on /a: it starts false, group
// saves false and gives true, window saves true and gives true, the first ungroup restores true
// and the second false. An ungroup with nothing saved gives false, even after a projection.
TEST(PipelineYieldsValues, FollowsTheStagesFromTheBranchesProjection) {
  const QueryCase cases[] = {
      {"/a", false},
      {"/a::x", true},
      {"/a || /b::x", true},
      {"/a @| count", true},
      {"/a @| first", true},
      {"/a @| sort", true},
      {"/a @| sort_by(::x)", false},
      {"/a @| top(3, ::x)", false},
      {"/a @| min_by(::x) @| unique_by(::x)", false},
      {"/a | upper", true},
      {"/a | ::x", true},
      {"/a | .k(/b)", true},
      {"/a | .k(1 + 2)", true},
      {"/a | @.", true},
      {"/a | ...", true},
      {"/a | .", false},
      {"/a | [::x = 1]", false},
      {"/a @| [2]", false},
      // A map counts as a map, whatever it wraps.
      {"/a $| [2]", true},
      // Grouping saves the answer and "ungroup" brings it back.
      {"/a @| group(::x)", true},
      {"/a @| group(::x) @| ungroup", false},
      {"/a::x @| group(::y) @| ungroup", true},
      {"/a @| window(1..3) @| ungroup", false},
      {"/a @| group(::x) @| window(1..2) @| ungroup", true},
      {"/a @| group(::x) @| window(1..2) @| ungroup @| ungroup", false},
      {"/a::x @| ungroup", false},
      {"/a @| ungroup | upper", true},
      // A nav stage decides afresh.
      {"/a | upper | . | /b", false},
      {"/a | . | /b::y", true},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pipeline_yields_values(parse(c.text)), c.expected);
  }
}

// `bottom`, then `levels` times " + 1": the left-nested tree a long chain parses to.
Expr deep_sum(Expr bottom, int levels) {
  Expr sum = std::move(bottom);
  for (int i = 0; i < levels; ++i) {
    // The tree so far is moved into the new node. Copying it at every level would make the work
    // grow with the square of the depth.
    sum = Expr::Arith{ArithOp::Add, std::move(sum), Expr{Expr::Literal{Value::integer(1)}}};
  }
  return sum;
}

// `bottom`, then `levels` times " or ::y".
Cond deep_or(Cond bottom, int levels) {
  const Cond leaf = parse_cond("::y");
  Cond either = std::move(bottom);
  for (int i = 0; i < levels; ++i) {
    // The leaf is parsed once and copied for each level, while the growing left side is moved.
    either = Cond::Or{std::move(either), leaf};
  }
  return either;
}

// The query with the condition of its first hop's first predicate replaced.
Query with_condition(const std::string& text, Cond cond) {
  // The text must start with a hop whose first predicate is a condition, as std::get throws
  // otherwise. Replacing that condition spares the parser from reading a text with as many terms
  // as the tree has levels.
  Query query = parse(text);
  auto& hop = std::get<Step::Hop>(query.branches[0].steps[0].v);
  std::get<Predicate::Cond>(hop.predicates[0].v).cond = std::move(cond);
  return query;
}

TEST(QueryWalkers, WalkAHundredThousandLevelsOnASmallStack) {
  const int levels = 100000;
  // What each walk looks for sits at the bottom of the chain.
  auto operand = [](const std::string& text) {
    // Takes the bare expression out of a condition made of a single test; a comparison would make
    // std::get throw.
    return std::get<Cond::Test>(parse_cond(text).v).expr;
  };
  // Each walker gets a tree with its target at the very bottom and a twin without it. The first is
  // true only if the walk gets all the way down, and the second is false only if it gets through
  // the whole chain without mistaking anything for a match.
  Query with_sh =
      with_condition("/a[::x]", Cond::Test{deep_sum(operand("(::x | sh(ls))"), levels)});
  Query without_sh = with_condition("/a[::x]", Cond::Test{deep_sum(operand("::x"), levels)});
  Stage capsae = Stage::Filter{Cond::Test{deep_sum(operand("@*"), levels)}};
  Stage no_capsae = Stage::Filter{Cond::Test{deep_sum(operand("$_"), levels)}};
  Cond unbound = deep_or(parse_cond("$*1::x = 1"), levels);
  const std::vector<std::optional<std::uint64_t>> none{std::nullopt};
  // The same condition is asked again with the first join bound to 7, so the bindings alone change
  // the answer.
  const std::vector<std::optional<std::uint64_t>> bound{7};
  // Only the walks run on the small stack, where one nested call per level would run out of room.
  // The trees are captured by reference, so they are built and destroyed outside it.
  on_small_stack([&] {
    EXPECT_TRUE(query_uses_sh(with_sh));
    EXPECT_FALSE(query_uses_sh(without_sh));
    EXPECT_TRUE(stage_uses_capsae(capsae));
    EXPECT_FALSE(stage_uses_capsae(no_capsae));
    EXPECT_TRUE(condition_mentions_unbound_join(unbound, none));
    EXPECT_FALSE(condition_mentions_unbound_join(unbound, bound));
  });
}

}  // namespace
}  // namespace druvo
