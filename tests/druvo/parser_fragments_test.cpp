// Fragment definitions, references and splicing: what each kind of definition becomes at each
// position, the messages of every refusal, and the budgets that keep splicing bounded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/exec/query_uses_sh.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/parser/fragment.hpp"
#include "tests/druvo/eval_support.hpp"
#include "tests/druvo/expr_dump.hpp"
#include "tests/druvo/syntax_dump.hpp"

namespace druvo {
namespace {

using testing::dump_cond;
using testing::dump_query;
using testing::eval_show;
using testing::parse_and_dump_query;

// Expected is the dumped query or, for a refusal, the full display of the error, so one table can
// mix both outcomes.
struct Case {
  const char* text;
  const char* expected;
};

void expect_dumps(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_and_dump_query(c.text), c.expected);
  }
}

// Hands the error back as a value, so callers can look at its kind or print it. The dump helpers
// below and the budget tests work on the query it returns.
std::expected<Query, QueryError> parse_text(const std::string& text) {
  auto tokens = tokenize(text);
  if (!tokens) return std::unexpected(tokens.error());
  return parse_with_macros(*tokens, {}, nullptr);
}

// The driver, then each joined expression after "<=>" ("<=>?" for an outer join).
std::string dump_join(const std::string& text) {
  auto parsed = parse_text(text);
  if (!parsed) return display_query_error(parsed.error());
  std::string out = dump_query(*parsed);
  for (const Query& joined : parsed->correlations) {
    // The outer flag sits on the joined query, not on the driver, so one chain can mix both kinds
    // of join.
    out += (joined.outer ? " <=>? " : " <=> ") + dump_query(joined);
  }
  return out;
}

// The conditions of the hop predicates of the first branch, in order.
std::string dump_hop_conditions(const std::string& text) {
  auto parsed = parse_text(text);
  if (!parsed) return display_query_error(parsed.error());
  std::string out;
  for (const Step& step : parsed->branches.front().steps) {
    const auto* hop = std::get_if<Step::Hop>(&step.v);
    // Marks, groups and other steps are passed over, so a condition attached to a group does not
    // appear in the output.
    if (hop == nullptr) continue;
    for (const Predicate& predicate : hop->predicates) {
      // Positional predicates such as [2] are skipped as well. The query dump shows a condition
      // merely as "cond", which is why tests that care about bound arguments come through here.
      if (const auto* cond = std::get_if<Predicate::Cond>(&predicate.v)) {
        out += "[" + dump_cond(cond->cond) + "]";
      }
    }
  }
  return out;
}

// Sets the name and leaves the rest at its defaults, which is enough for the table functions,
// since they are tested by name alone.
Fragment query_fragment(std::string name) {
  Fragment fragment;
  fragment.name = std::move(name);
  return fragment;
}

// The table holds both "b" and "B" to show that case counts, and "b*" finds nothing because the
// lookup itself strips no repetition suffix; that is left to the reference.
TEST(FragmentTable, LooksUpExactNamesAndCopiesPrefixes) {
  std::vector<Fragment> table{query_fragment("a"), query_fragment("b"), query_fragment("B"),
                              query_fragment("c")};
  ASSERT_NE(lookup_fragment(table, "b"), nullptr);
  // The result points into the table rather than to a copy, so it is valid only as long as the
  // vector lives and does not reallocate.
  EXPECT_EQ(lookup_fragment(table, "b"), &table[1]);
  EXPECT_EQ(lookup_fragment(table, "B"), &table[2]);
  EXPECT_EQ(lookup_fragment(table, "b*"), nullptr);
  EXPECT_EQ(lookup_fragment(table, ""), nullptr);

  auto names = [](const std::vector<Fragment>& fragments) {
    std::string out;
    for (const Fragment& fragment : fragments) out += fragment.name;
    return out;
  };
  // Copies stop just before the named entry: "B" gives a and b, the first entry gives nothing. A
  // name that is not in the table gives the whole table.
  EXPECT_EQ(names(fragments_before(table, "B")), "ab");
  EXPECT_EQ(names(fragments_before(table, "a")), "");
  EXPECT_EQ(names(fragments_before(table, "zz")), "abBc");
}

// The cases walk through a definition from left to right: name, parameter list, colon, body,
// semicolon. Definitions alone are no query, so "def &f: /x;" fails for want of a branch, and
// after the definitions there is one query, so a second ";" is trailing input.
TEST(FragmentDefinitions, FailWithTheDefinitionMessages) {
  // Ends inside the quoted example on purpose: the loop below adds the fragment's name and ": |
  // ...')" to complete it.
  const std::string body_hint = " (a pipeline fragment's body starts with its pipe: 'def &";
  const std::vector<Case> cases = {
      {"def &a: /x; def &a: /y; &a", "parse error: fragment '&a' is already defined"},
      {"def & : /x; /y", "parse error: expected a fragment name after 'def &'"},
      {"def &'a': /x; /y", "parse error: expected a fragment name after 'def &'"},
      {"def &f(): /x; /y", "parse error: expected '$' before a parameter name"},
      {"def &f(a): /x; /y", "parse error: expected '$' before a parameter name"},
      {"def &f($): /x; /y", "parse error: expected a parameter name after '$'"},
      {"def &f($'a'): /x; /y", "parse error: expected a parameter name after '$'"},
      {"def &f($a $b): /x; /y", "parse error: expected ')' to close the parameter list"},
      {"def &f($a) /x; /y", "parse error: expected ':' between the fragment name and its body"},
      {"def &f /x; /y", "parse error: expected ':' between the fragment name and its body"},
      {"def &f: /x", "parse error: expected ';' to end the definition"},
      {"def &f: /x; /y; /z", "parse error: unexpected trailing input at token Semi"},
      {"def &f: /x;", "parse error: a query branch needs at least one step or a projection"},
      {"def &p: [::n > ; /x",
       "parse error: expected a value or path in a predicate, found Some(Semi)"},
      {"def &x: .push(1) ; /a",
       "parse error: fragment '&x' body looks like a pipeline stage; a pipeline fragment starts "
       "with its pipe: 'def &x: | .push(...) ;'"},
      {"def &x: @x; /a", "parse error: expected '|' after '@' for aggregation"},
      // Parameters are visible in their own definition's body only.
      {"def &f($p): /a[::x = $p]; /b[::y = $p]",
       "parse error: expected '*N', '.name', '_', '-', or 'ord' after '$' in an operand"},
  };
  expect_dumps(cases);

  // A query body that fails is reported inside the fragment, the inner kind included.
  const std::vector<Case> wrapped = {
      {"def &s: sort; /x",
       "parse error: expected a navigation operator before 'sort' (queries are root-anchored; "
       "start with '/', or open with an expression head: '= expr')"},
      {"def &a: &b; def &b: /x; &a", "parse error: unknown fragment '&b'"},
      {"def &a: &a; /x", "parse error: unknown fragment '&a'"},
      {"def &s:", "parse error: a query branch needs at least one step or a projection"},
      {"def &s: /a | frob; /x", "not yet supported: pipeline function 'frob'"},
  };
  for (const Case& c : wrapped) {
    SCOPED_TRACE(c.text);
    // "def &" is five characters long, so index 5 is the name. This works for names of one letter,
    // which the texts in this table keep to.
    std::string name = std::string(c.text).substr(5, 1);
    // The inner message keeps its own "parse error: " or "not yet supported: " prefix inside the
    // outer one. Two of the cases show that a body sees only earlier definitions: "&a" inside its
    // own body and "&b" defined later are both unknown, so a fragment cannot recurse.
    EXPECT_EQ(parse_and_dump_query(c.text), "parse error: in fragment '&" + name + "' body: " +
                                                c.expected + body_hint + name + ": | ...')");
  }
}

// The refusal comes from the definition itself: the body "/x" uses no parameter and "&f" is not
// invoked.
TEST(FragmentDefinitions, RefuseParametersThatOperandsReadFirst) {
  // "$1" is a capture and "$-" the arrived edge before parameters are looked at, so such a
  // parameter would silently never receive its argument.
  for (const char* name : {"_", "ord", "ordinal", ".x", ".", "*", "*2", "1", "007", "-"}) {
    SCOPED_TRACE(name);
    // The refused name stands second, after the acceptable "$a", so the check has to cover more
    // than the first parameter.
    EXPECT_EQ(parse_and_dump_query(std::string("def &f($a, $") + name + "): /x; /y"),
              std::string("parse error: parameter name '$") + name +
                  "' collides with a capsa-scope operand");
  }
  // Other words, digits among letters included, are parameters.
  EXPECT_EQ(parse_and_dump_query("def &f($x1, $1x, $ord2, $a-b): /n[::v = $1x]; /y&f(1, 2, 3, 4)"),
            "hop(/,name:y) hop(/,name:n,preds=[cond])");
  // "$1x" receives the second argument, 2. Were it read as capture 1 followed by "x", the
  // condition would not hold a plain number.
  EXPECT_EQ(dump_hop_conditions("def &f($x1, $1x): /n[::v = $1x]; /n&f(1, 2)"),
            "[cmp(path( ::v) = 2)]");
}

// A body opening with "[" is a list of predicates, one opening with "|" or "@|" is a pipeline, and
// the others here are queries. The kind decides where the fragment may be used, which the splice
// tests below go through position by position.
TEST(FragmentDefinitions, BodyKindsFollowTheFirstToken) {
  const std::vector<Case> cases = {
      // Query bodies, with a union and a pipeline.
      {"def &q: /a || /b | sort; &q", "hop(/,name:a) || hop(/,name:b) | func(sort)"},
      // Predicate bodies take one or more predicates; pipeline bodies open with their pipe.
      {"def &p: [::n > 1][2]; /x&p", "hop(/,name:x,preds=[cond][#2])"},
      {"def &s: | upper | lower; /x::n | &s", "hop(/,name:x) ::n | func(upper) | func(lower)"},
      {"def &s: @| count; /x @| &s", "hop(/,name:x) | agg(count)"},
      // The words only define when "&" follows them.
      {"def &d: /x; /def", "hop(/,name:def)"},
  };
  expect_dumps(cases);
}

// Names are resolved before arguments are counted, and an argument list must close before its
// length is compared. A reference attaches directly to the step before it, so "/a/&nope" fails at
// the "/" and the unknown name is not what gets reported.
TEST(FragmentReferences, FailWithTheReferenceMessages) {
  const std::vector<Case> cases = {
      {"&nope", "parse error: unknown fragment '&nope'"},
      {"/a/&nope", "parse error: a navigation operator must be followed by a name"},
      {"& 'x'", "parse error: expected a fragment name after '&'"},
      {"&", "parse error: expected a fragment name after '&'"},
      {"def &g: /x; &h*", "parse error: unknown fragment '&h*'"},
      {"def &f($a): /x[::n = $a]; &f(1, 2)",
       "parse error: fragment '&f' takes 1 argument(s), got 2"},
      {"def &f($a, $b): /x[::n = $a]; &f", "parse error: fragment '&f' takes 2 argument(s), got 0"},
      {"def &f: /x; &f(1)", "parse error: fragment '&f' takes 0 argument(s), got 1"},
      {"def &f: /x; &f(1", "parse error: expected ')' to close fragment arguments"},
      {"def &f: /x; &f(1,)",
       "parse error: expected a value or path in a predicate, found Some(RParen)"},
      {"def &f: /x; &f!",
       "parse error: '!' marks data-aware macros; '&f' is pure \u2014 invoke it without the '!'"},
      {"def &f: /x; /y | [&f!]",
       "parse error: '!' marks data-aware macros; '&f' is pure \u2014 invoke it without the '!'"},
      // "!" after the arguments is not the reference's.
      {"def &f: /x; &f()!",
       "parse error: expected a navigation operator ('/', '//', '\\', \u2026)"},
  };
  expect_dumps(cases);
}

// The exact name wins: with both "&a" and "&a*" defined, "&a*" is the second fragment, while "&a+"
// falls back to "&a" repeated one or more times. An empty argument list separates name and
// quantifier, so "&a()*" is a repetition. A blank before the "*" breaks it off, and the star is
// then read as a new step without an operator.
TEST(FragmentReferences, ResolveARepetitionSuffixOnlyWhenTheNameIsNotDefined) {
  const std::vector<Case> cases = {
      {"def &a: /x; &a*", "group{0,}(hop(/,name:x))"},
      {"def &a: /x; &a+", "group{1,}(hop(/,name:x))"},
      {"def &a: /x; def &a*: /y; &a*", "hop(/,name:y)"},
      {"def &a: /x; def &a*: /y; &a+", "group{1,}(hop(/,name:x))"},
      // A quantifier after the reference, and one glued to it.
      {"def &a: /x; &a{2,3}", "group{2,3}(hop(/,name:x))"},
      {"def &a: /x; &a() *",
       "parse error: expected a navigation operator before '*' (queries are "
       "root-anchored; start with '/', or open with an expression head: '= "
       "expr')"},
      {"def &a: /x; &a()*", "group{0,}(hop(/,name:x))"},
      {"def &a: /x; &a{3,2}", "parse error: quantifier {3,2} has max below min"},
  };
  expect_dumps(cases);
}

// A body with one branch is copied into the surrounding steps. A union stays a set of top-level
// branches while nothing follows it, but as soon as the walk goes on it becomes a group running
// once: "&u" gives /a || /b, whereas "&u/c" gives (/a | /b) and then /c. Without the group, "/c"
// would belong to the last branch alone.
TEST(BranchHeadSplices, JoinTheQueryOrStartABranch) {
  const std::vector<Case> cases = {
      {"def &a: /x; &a/y", "hop(/,name:x) hop(/,name:y)"},
      {"def &a: /x; &a", "hop(/,name:x)"},
      {"def &u: /a || /b; &u", "hop(/,name:a) || hop(/,name:b)"},
      {"def &u: /a || /b; &u/c", "group{1,1}(hop(/,name:a) | hop(/,name:b)) hop(/,name:c)"},
      {"def &u: /a || /b; &u::n", "group{1,1}(hop(/,name:a) | hop(/,name:b)) ::n"},
      {"def &u: /a || /b; /x || &u", "hop(/,name:x) || hop(/,name:a) || hop(/,name:b)"},
      {"def &u: /a || /b; &u || /x", "hop(/,name:a) || hop(/,name:b) || hop(/,name:x)"},
      // A repetition does not wrap a spliced union twice; predicates and a reach join it.
      {"def &u: /a || /b; &u*", "group{0,}(hop(/,name:a) | hop(/,name:b))"},
      {"def &u: /a || /b; &u{2}[::n > 1]?", "group{2,2}(hop(/,name:a) | hop(/,name:b))?[cond]"},
      {"def &u: /a/b; &u{2}[::n > 1]!", "group{2,2}(hop(/,name:a) hop(/,name:b))![cond]"},
      // A "[" refines the splice as a group running once.
      {"def &a: /x; &a[::n > 1]/y", "group{1,1}(hop(/,name:x))[cond] hop(/,name:y)"},
      {"def &f: /a::n; &f", "hop(/,name:a) ::n"},
      {"def &f: /a::n; &f | upper", "hop(/,name:a) ::n | func(upper)"},
      {"def &f: ::n; /x || &f", "hop(/,name:x) ||  ::n"},
      // Anchors and pipelines splice whole; the pipeline written after the reference follows.
      {"def &r: ^/a; &r", "^ hop(/,name:a)"},
      {"def &r: (m)/a; /x .m || &r", "hop(/,name:x) mark(m) || (m) hop(/,name:a)"},
      {"def &p: /a | sort; &p | upper", "hop(/,name:a) | func(sort) | func(upper)"},
      {"def &p: /a::n || /b; &p", "hop(/,name:a) ::n || hop(/,name:b)"},
      // Arguments replace the parameters wherever they stand.
      {"def &f($a, $b): /x[::n = $a] | default($b); &f(1, 'z')",
       "hop(/,name:x,preds=[cond]) | func(default 'z')"},
      {"def &e: = 1 + 2; &e", "^  | expr(add(1,2))"},
  };
  expect_dumps(cases);
}

// Joins in the fragment come before the ones written after it, and a pipeline behind the last join
// belongs to the driver. In the second case the driver therefore runs count from the fragment,
// then sort, and joins /b before /c.
TEST(BranchHeadSplices, CarryJoinsToTheDriver) {
  EXPECT_EQ(dump_join("def &j: /a <=> /b; &j"), "hop(/,name:a) <=> hop(/,name:b)");
  EXPECT_EQ(dump_join("def &j: /a <=>? /b | count; &j <=> /c | sort"),
            "hop(/,name:a) | func(count) | func(sort) <=>? hop(/,name:b) <=> hop(/,name:c)");
  // In joined position the same fragment is refused, because the list of joins is flat and a
  // joined query has nowhere to hang a chain of its own.
  EXPECT_EQ(dump_join("def &j: /a <=> /b; /x <=> &j"),
            "parse error: a joined expression cannot itself carry a correlation \u2014 chains are "
            "flat; splice a chain-carrying fragment at driver position");
}

// The refusals fall into three groups. Pipeline and predicate fragments have nothing before them
// to work on. Fragments with a pipeline, a join or an anchor splice whole, so quantifiers,
// predicates and projections cannot attach to them. Fragments ending in a projection have left
// navigation, so neither a step nor a refinement may follow.
TEST(BranchHeadSplices, FailWithTheBranchHeadMessages) {
  // Expected on either side of "||" and for a join as well as a pipeline. An anchor by itself is
  // not covered by it: the previous test splices "(m)/a" as one branch of a union.
  const char* alone =
      "parse error: a fragment carrying a pipeline or a correlation must stand alone, not in a "
      "union";
  const std::vector<Case> cases = {
      {"def &s: | sort; &s", "parse error: '&s' is a pipeline fragment; invoke it after a pipe"},
      {"def &pf: [::n > 1]; &pf",
       "parse error: the predicate fragment '&pf' refines the step before it; nothing precedes it "
       "here \u2014 walk first ('/div&pf')"},
      {"def &pf: [::n > 1]; /x || &pf",
       "parse error: the predicate fragment '&pf' refines the step before it; nothing precedes it "
       "here \u2014 walk first ('/div&pf')"},
      // Arity and "!" are checked before the missing step.
      {"def &pf: [::n > 1]; &pf(1)", "parse error: fragment '&pf' takes 0 argument(s), got 1"},
      {"def &pf: [::n > 1]; &pf!",
       "parse error: '!' marks data-aware macros; '&pf' is pure \u2014 invoke it without the "
       "'!'"},
      {"def &pf: [::n > 1]; &pf*",
       "parse error: '&pf' is a predicate fragment; it refines the step before it ('/div&pf') or "
       "reads as a condition ('[&pf]')"},
      {"def &a: ^/x; &a*",
       "parse error: fragment '&a' carries a pipeline, a correlation, or an anchor; a quantifier "
       "cannot ride it \u2014 quantify plain navigation"},
      {"def &a: /x | sort; &a*",
       "parse error: fragment '&a' carries a pipeline, a correlation, or an anchor; a quantifier "
       "cannot ride it \u2014 quantify plain navigation"},
      {"def &u: /a::n || /b; &u+",
       "parse error: fragment '&u' carries a pipeline, a correlation, or an anchor; a quantifier "
       "cannot ride it \u2014 quantify plain navigation"},
      {"def &p: /a | sort; /x || &p", alone},
      {"def &p: /a | sort; &p || /x", alone},
      {"def &j: /a <=> /b; /x || &j", alone},
      {"def &p: /a | sort; &p[1]",
       "parse error: a fragment carrying a pipeline, a correlation, or an anchor does not take "
       "trailing predicates; refine it with a pipeline filter: '&name | [cond]'"},
      {"def &p: /a | sort; &p::x",
       "parse error: a fragment carrying a pipeline, a correlation, or an anchor does not take a "
       "trailing projection; project it through the pipe: '&name | ::key'"},
      {"def &r: ^/a; &r:::id",
       "parse error: a fragment carrying a pipeline, a correlation, or an anchor does not take a "
       "trailing projection; project it through the pipe: '&name | ::key'"},
      {"def &r: ^/a; &r<t>",
       "parse error: a fragment does not take a trailing trait selector; put the trait inside a "
       "definition: 'def &errs: /entry<error> ;'"},
      {"def &a: /x; &a<t>",
       "parse error: a fragment does not take a trailing trait selector; put the trait inside a "
       "definition: 'def &errs: /entry<error> ;'"},
      {"def &a: /x; &a<t> /y",
       "parse error: a fragment does not take a trailing trait selector; put the trait inside a "
       "definition: 'def &errs: /entry<error> ;'"},
      {"def &f: /a::n; &f/b",
       "parse error: fragment '&f' ends in a projection; navigation cannot continue past it "
       "\u2014 invoke it where the branch ends"},
      {"def &f: /a::n; &f&f",
       "parse error: fragment '&f' ends in a projection; navigation cannot continue past it "
       "\u2014 invoke it where the branch ends"},
      {"def &f: /a::n; &f[1]",
       "parse error: fragment '&f' ends in a projection; refinement cannot follow it \u2014 "
       "refine through the pipe instead"},
      {"def &f: /a::n; &f{2}",
       "parse error: fragment '&f' ends in a projection; refinement cannot follow it \u2014 "
       "refine through the pipe instead"},
  };
  expect_dumps(cases);
}

// Within a walk a plain body is flattened into the steps around it, and a union or a repetition
// becomes a group. Predicate fragments add to the step before them in written order: "/x[2]&pf[::m
// = 2][-1]" keeps [2] first, then the fragment's condition, then the two written after it. That
// order matters, since a positional predicate counts what the earlier ones let through.
TEST(MidPathSplices, ContinueTheWalk) {
  const std::vector<Case> cases = {
      {"def &a: /x/y; /r&a/z", "hop(/,name:r) hop(/,name:x) hop(/,name:y) hop(/,name:z)"},
      {"def &a: /x; ^&a", "^ hop(/,name:x)"},
      {"def &a: /x; /r&a&a", "hop(/,name:r) hop(/,name:x) hop(/,name:x)"},
      {"def &a: /x; /r&a*", "hop(/,name:r) group{0,}(hop(/,name:x))"},
      {"def &u: /a || /b; /r&u/c",
       "hop(/,name:r) group{1,1}(hop(/,name:a) | hop(/,name:b)) hop(/,name:c)"},
      {"def &u: /a || /b; /r&u{1,4}", "hop(/,name:r) group{1,4}(hop(/,name:a) | hop(/,name:b))"},
      {"def &f: /a::n; /r&f", "hop(/,name:r) hop(/,name:a) ::n"},
      {"def &f: ::n; /r&f", "hop(/,name:r) ::n"},
      // Inside a group alternative.
      {"def &a: /x/y; (&a|/z)*", "group{0,}(hop(/,name:x) hop(/,name:y) | hop(/,name:z))"},
      {"def &a: /x; (/w&a+|/z)",
       "group{1,1}(hop(/,name:w) group{1,}(hop(/,name:x)) | hop(/,name:z))"},
      // Predicate fragments refine the step before them, with any predicates written after.
      {"def &pf: [::n > 1]; /x&pf", "hop(/,name:x,preds=[cond])"},
      {"def &pf: [::n > 1]; /x[2]&pf[::m = 2][-1]", "hop(/,name:x,preds=[#2][cond][cond][#-1])"},
      {"def &pf: [::n > 1]; /x{2}&pf", "group{2,2}(hop(/,name:x))[cond]"},
      {"def &pf: [::n > 1]; /x&pf/y&pf", "hop(/,name:x,preds=[cond]) hop(/,name:y,preds=[cond])"},
      {"def &pf: [::n > 1]; (/x&pf|/y)", "group{1,1}(hop(/,name:x,preds=[cond]) | hop(/,name:y))"},
  };
  expect_dumps(cases);
  // The parameter is replaced by 3 at the splice, whereas "$_" in the predicate written after the
  // reference stays the topic and is not touched by the substitution.
  EXPECT_EQ(dump_hop_conditions("def &pf($v): [::n > $v]; /x&pf(3)[::m = $_]"),
            "[cmp(path( ::n) > 3)][cmp(path( ::m) = topic)]");
  // A parameter listed twice is bound to the later argument.
  EXPECT_EQ(dump_hop_conditions("def &f($a, $a): /n[::v = $a]; /x&f(1, 2)"),
            "[cmp(path( ::v) = 2)]");
  // Arguments are full value expressions and may be parameters of an enclosing definition.
  EXPECT_EQ(
      dump_hop_conditions("def &pf($v): [::n = $v]; def &q($w): /n&pf(($w ? 1 : 2)); /x&q(::k)"),
      "[cmp(path( ::n) = if(test(path( ::k)),1,2))]");
  // Arguments are substituted at the same time, not one after another. "&g(1, 2)" calls "&f(2,
  // 1)", so v is compared with 2 and w with 1. Replacing $a by $b first and then each $b by $a
  // would turn both into $a and give 1 twice.
  EXPECT_EQ(dump_hop_conditions("def &f($a, $b): /n[::v = $a][::w = $b]; "
                                "def &g($a, $b): &f($b, $a); /x&g(1, 2)"),
            "[cmp(path( ::v) = 2)][cmp(path( ::w) = 1)]");
}

// A walk can take in steps and a closing projection, but nothing that starts afresh or leaves
// navigation. Anchors, pipelines, joins and projected unions are therefore refused here although
// the same fragments splice at a branch head.
TEST(MidPathSplices, FailWithTheMidPathMessages) {
  const char* pipeline =
      " carries a pipeline; a pipe leaves navigation \u2014 invoke it at branch head or as a "
      "pipeline stage, not inside a walk";
  // The expected column is left empty, as the loop builds the message from the fragment's letter
  // and the shared tail above.
  const std::vector<Case> cases = {
      {"def &p: /a | sort; /x&p", ""},
      {"def &s: | sort; /x&s", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Takes the one-letter name that follows the five characters "def &".
    std::string name = std::string(c.text).substr(5, 1);
    EXPECT_EQ(parse_and_dump_query(c.text), "parse error: fragment '&" + name + "'" + pipeline);
  }
  // Predicate fragments obey the rules of written predicates: behind a repeated group a position
  // such as [2] is refused, whether it comes from the fragment or is written after it. A mark or a
  // push as the step before gives them nothing to refine, and so does the start of a group.
  const std::vector<Case> messages = {
      {"def &r: ^/a; /x&r",
       "parse error: fragment '&r' re-anchors; mid-path splicing continues the walk \u2014 invoke "
       "it at branch head"},
      {"def &r: (.)/a; /x&r",
       "parse error: fragment '&r' re-anchors; mid-path splicing continues the walk \u2014 invoke "
       "it at branch head"},
      {"def &j: /a <=> /b; /x&j",
       "parse error: fragment '&j' carries a correlation; a chain splices at driver position "
       "only"},
      {"def &u: /a::n || /b; /x&u",
       "parse error: fragment '&u' is a projected union; it splices whole at branch head, not "
       "inside a walk"},
      {"def &f: /a::n; (/x&f|/y)",
       "parse error: fragment '&f' ends in a projection; a group alternative walks on \u2014 "
       "invoke it where the branch ends"},
      {"def &f: /a::n; /x/(&f)",
       "parse error: the operator before '(' distributes over name alternatives; write the "
       "strict form '(/p|/div)'"},
      {"def &pf: [::n > 1]; /x&pf*",
       "parse error: the predicate fragment '&pf' refines what precedes it; a quantifier cannot "
       "ride it"},
      {"def &pf: [2]; /x{2}&pf",
       "parse error: a group takes expression predicates only (positional selection has no order "
       "across repetition tiers)"},
      {"def &pf: [::n > 1]; /x{2}&pf[1]",
       "parse error: a group takes expression predicates only (positional selection has no order "
       "across repetition tiers)"},
      {"def &pf: [::n > 1]; /x .m &pf",
       "parse error: the predicate fragment '&pf' refines a hop or a group; a mark or a push "
       "takes no predicates"},
      {"def &pf: [::n > 1]; (.n(/b)&pf /x)",
       "parse error: the predicate fragment '&pf' refines a hop or a group; a mark or a push "
       "takes no predicates"},
      {"def &pf: [::n > 1]; (&pf)",
       "parse error: the predicate fragment '&pf' refines the step before it; nothing precedes it "
       "here \u2014 walk first ('/div&pf')"},
  };
  expect_dumps(messages);
}

// The same definition is accepted in one query and refused in another, so the check must happen
// where the fragment is spliced and not where it is defined. It also has to look inside groups and
// through the branches of a union, since "(::r<--K|/b)" hides the step one level down.
TEST(MidPathSplices, RefuseReverseResolutionInsideAPredicate) {
  // One message serves each refused case because they use the same fragment name, and the wording
  // does not depend on how deep in the predicate the splice stands.
  const char* refused =
      "parse error: fragment '&w' walks reverse resolution '<--', which is not allowed inside a "
      "predicate (it would scan the whole arbor per node); rewrite as a descending path or an "
      "incoming edge '<-'";
  const std::vector<Case> cases = {
      // Outside predicates the walk is allowed, directly and inside a group.
      {"def &w: ::r<--K; /x&w", "hop(/,name:x) hop(<--,any:*,rel=r,hint=K)"},
      {"def &w: (::r<--K|/b); /x&w",
       "hop(/,name:x) group{1,1}(hop(<--,any:*,rel=r,hint=K) | "
       "hop(/,name:b))"},
      // Inside one, a spliced step is refused as a written one would be.
      {"def &w: ::r<--K; /x[/a(&w)]", refused},
      {"def &w: (::r<--K|/b); /x[/a(&w)]", refused},
      {"def &w: ::r<--K; /a <=> /x[$*1(&w)]", refused},
      {"def &w: ::r<--K; /x[&w]", refused},
      {"def &w: /a || ::r<--K; /x[&w]", refused},
  };
  expect_dumps(cases);
  // Resolution forwards is allowed anywhere, as it is written.
  EXPECT_EQ(parse_and_dump_query("def &w: ::r-->K; /x[/a(&w)]"), "hop(/,name:x,preds=[cond])");
}

// The body's opening pipe and the pipe before the reference count as one, so "| &s" with the body
// "| upper | trim" adds two stages. A predicate fragment turns into one filter for each predicate,
// in order. Inside parentheses the stages join the value's own pipe and show up within "piped".
TEST(PipeSplices, AppendStagesOrFilters) {
  const std::vector<Case> cases = {
      {"def &s: | upper | trim; /x::n | &s | lower",
       "hop(/,name:x) ::n | func(upper) | func(trim) | func(lower)"},
      {"def &s: @| [1]; /x @| &s", "hop(/,name:x) | select[#1]"},
      {"def &s: @| count | upper; /x @| &s", "hop(/,name:x) | agg(count) | func(upper)"},
      {"def &pf: [::n > 1][::m < 2]; /x | &pf",
       "hop(/,name:x) | filter(cmp(path( ::n) > 1)) | filter(cmp(path( ::m) < 2))"},
      {"def &pf($v): [::n > $v]; /x | &pf(7)", "hop(/,name:x) | filter(cmp(path( ::n) > 7))"},
      {"def &s($d): | default($d); /x::n | &s('-')", "hop(/,name:x) ::n | func(default '-')"},
      // Inside an expression pipe, value stages only.
      {"def &s: | upper; = (::n | &s)", "^  | expr(piped(path( ::n)|func(upper)))"},
      {"def &s: @| count; = (::n @| &s)", "^  | expr(piped(path( ::n)|agg(count)))"},
      // A pipeline fragment may push or navigate after a pipeline pipe.
      {"def &k: | .k | /b; /a | &k", "hop(/,name:a) | push(k) | nav(hop(/,name:b))"},
  };
  expect_dumps(cases);
}

// The opening pipe must match the one at the reference, which is checked first: "/x | &s" with an
// "@|" body complains about the pipe even though an argument is missing as well. Behind a pipe
// "&s*" has a message of its own, while "&s{2}" simply leaves its quantifier as trailing input.
TEST(PipeSplices, FailWithThePipeMessages) {
  // Shared by a navigation stage, a plain push and a push with a value. Each of them needs a
  // position in the tree, and the value "1" before the pipe has none.
  const char* pushes =
      "parse error: a fragment spliced inside an expression pipe may not push or navigate "
      "(pushes belong to real capsae; use it as a pipeline stage instead)";
  const std::vector<Case> cases = {
      {"def &q: /x; /a | &q", "parse error: '&q' is a query fragment; invoke it at path position"},
      {"def &s: @| [1]; /x | &s",
       "parse error: fragment '&s' begins with '@|' but was invoked with '|'"},
      {"def &s: | upper; /x @| &s",
       "parse error: fragment '&s' begins with '|' but was invoked with '@|'"},
      // The pipe is checked before the arguments.
      {"def &s($a): @| [1]; /x | &s",
       "parse error: fragment '&s' begins with '@|' but was invoked with '|'"},
      {"def &s($a): | default($a); /x | &s",
       "parse error: fragment '&s' takes 1 argument(s), got 0"},
      {"def &pf: [::n > 1]; /x @| &pf",
       "parse error: '@|' aggregates the whole context; the predicate fragment '&pf' filters per "
       "capsa \u2014 invoke it with '|'"},
      {"def &pf: [::n > 1][1]; /x | &pf",
       "parse error: the predicate fragment '&pf' holds a positional predicate; select "
       "positionally with '@| [n]'"},
      {"def &s: | upper; /x | &s*",
       "parse error: a quantifier doesn't ride the pipe; quantify '&s' at path position"},
      {"def &s: | upper; /x | &s{2}",
       "parse error: unexpected trailing input at token Quant { min: 2, max: Some(2) }"},
      // The repetition is refused before "!" is looked at.
      {"def &s: | upper; /x | &s*!",
       "parse error: a quantifier doesn't ride the pipe; quantify '&s' at path position"},
      {"def &s: | upper; /x | &s!",
       "parse error: '!' marks data-aware macros; '&s' is pure \u2014 invoke it without the '!'"},
      {"def &n: | /b; = (1 | &n)", pushes},
      {"def &n: | .k; = (1 | &n)", pushes},
      {"def &n: | .k(1); = (1 | &n)", pushes},
  };
  expect_dumps(cases);
}

// An operand has to be a single expression, so each kind of body is folded into one: predicates
// into a conjunction, a walk into a path, a union into a group running once inside that path, and
// a pipeline into a pipe around it. The result binds like one value, which is why "&q(2) * 3"
// multiplies the whole path.
TEST(OperandSplices, BuildOneExpression) {
  const std::vector<Case> cases = {
      {"def &pf: [::n > 1][::m < 2][::k]; /x[&pf]", "hop(/,name:x,preds=[cond])"},
      {"def &q: /a/b::n; = &q", "^  | expr(path(hop(/,name:a) hop(/,name:b) ::n))"},
      {"def &q: ^/a; = &q + 1", "^  | expr(add(path(^ hop(/,name:a)),1))"},
      {"def &u: /a || /b; = &u", "^  | expr(path(group{1,1}(hop(/,name:a) | hop(/,name:b))))"},
      {"def &u: /a || /b | count; = &u",
       "^  | expr(piped(path(group{1,1}(hop(/,name:a) | hop(/,name:b)))|func(count)))"},
      {"def &q: /a::n | upper; = &q", "^  | expr(piped(path(hop(/,name:a) ::n)|func(upper)))"},
      {"def &q($k): /a[::n = $k]::m; = &q(2) * 3",
       "^  | expr(mul(path(hop(/,name:a,preds=[cond]) ::m),3))"},
      // Outside any predicate a reverse resolution is accepted.
      {"def &w: ::r<--K; = &w", "^  | expr(path(hop(<--,any:*,rel=r,hint=K)))"},
  };
  expect_dumps(cases);

  auto first_condition = [](const std::string& text) {
    auto parsed = parse_text(text);
    if (!parsed) return display_query_error(parsed.error());
    // Assumes that the first step is a hop and that its first predicate is a condition; std::get
    // throws for another alternative, which fails the test. The texts passed below all start with
    // "/x[".
    const auto& hop = std::get<Step::Hop>(parsed->branches.front().steps.front().v);
    return dump_cond(std::get<Predicate::Cond>(hop.predicates.front().v).cond);
  };
  // Three predicates fold from the left: the first two are joined by "and", and the result is
  // joined with the third. The enclosing parens and test make the conjunction one operand.
  EXPECT_EQ(first_condition("def &pf: [::n > 1][::m < 2][::k]; /x[&pf]"),
            "test(parens(and(and(cmp(path( ::n) > 1),cmp(path( ::m) < 2)),test(path( ::k)))))");
  // The parentheses around the spliced condition keep it apart from the "or" written after it, so
  // predicates in the fragment cannot regroup with the surrounding condition.
  EXPECT_EQ(first_condition("def &pf($v): [::n > $v]; /x[&pf(4) or ::z]"),
            "or(test(parens(cmp(path( ::n) > 4))),test(path( ::z)))");
}

// Bodies that are fine elsewhere fail here when they do not yield one value. A union may end in a
// stage such as count, as the previous test shows, but its branches may not project or re-anchor.
// A quantifier is refused before "!" is looked at, as "&q+!" shows.
TEST(OperandSplices, FailWithTheOperandMessages) {
  const std::vector<Case> cases = {
      {"def &s: | sort; /a[&s]",
       "parse error: '&s' is a pipeline fragment; invoke it after a pipe"},
      {"def &pf: [::n > 1][2]; /a[&pf]",
       "parse error: the predicate fragment '&pf' holds a positional predicate; a condition "
       "operand needs an expression"},
      {"def &j: /a <=> /b; = &j",
       "parse error: fragment '&j' carries a correlation; a chain splices at driver position "
       "only"},
      {"def &u: /a::n || /b; = &u",
       "parse error: fragment '&u' is a projected or anchored union; in operand position a union "
       "body must be plain navigation from the current node"},
      {"def &u: /a || ^/b; = &u",
       "parse error: fragment '&u' is a projected or anchored union; in operand position a union "
       "body must be plain navigation from the current node"},
      {"def &q: /a | .k; = &q",
       "parse error: fragment '&q' carries a pipeline that pushes or navigates; an operand pipe "
       "transforms a value (pushes belong to real capsae)"},
      {"def &q: /a | /b; = &q",
       "parse error: fragment '&q' carries a pipeline that pushes or navigates; an operand pipe "
       "transforms a value (pushes belong to real capsae)"},
      {"def &q: /a; = &q*",
       "parse error: a quantifier doesn't ride '&q' in operand position; put the quantified "
       "group inside the definition"},
      {"def &q: /a; = &q+!",
       "parse error: a quantifier doesn't ride '&q' in operand position; put the quantified "
       "group inside the definition"},
      {"def &q: /a; = &q!",
       "parse error: '!' marks data-aware macros; '&q' is pure \u2014 invoke it without the '!'"},
      {"= &nope", "parse error: unknown fragment '&nope'"},
  };
  expect_dumps(cases);
}

// Runs the spliced queries instead of dumping them, so it also covers what a dump shows merely as
// "cond": the conditions with their arguments bound.
TEST(SplicedQueries, EvaluateAsTheirExpansions) {
  // The root has the children f and g; f holds a, b and c, with d below c, and g holds another b,
  // with e below it. The name b occurs twice, so "a b c b" lists the children of f and then those
  // of g.
  testing::TestArbor arbor = testing::TestArbor::from_tree("f(a b c(d)) g(b(e))");
  // With sizes 5, 20 and 40 a limit of 10 lets b and c through, and the sum is 65. The kind is set
  // on a and c alone, so combining both conditions leaves c. The b below g has no size.
  arbor.property(arbor.id("f/a"), "size", Value::integer(5))
      .property(arbor.id("f/b"), "size", Value::integer(20))
      .property(arbor.id("f/c"), "size", Value::integer(40))
      .property(arbor.id("f/a"), "kind", Value::text("x"))
      .property(arbor.id("f/c"), "kind", Value::text("x"));
  const std::vector<Case> cases = {
      {"def &kids: /f/*; &kids", "a b c"},
      {"def &kids: /f/*; &kids/d", "d"},
      {"def &big($n): [::size > $n]; /f/*&big(10)", "b c"},
      {"def &big($n): [::size > $n]; /f/*&big(10)[::kind = x]", "c"},
      {"def &sz: ::size; /f/*&sz", "= 5 20 40"},
      {"def &big: [::size > 10]; /f/* | &big | ::size", "= 20 40"},
      {"def &big: [::size > 10]; /*[/*[&big]]", "f"},
      {"def &has_b: /b; /*[&has_b]", "f g"},
      {"def &de: /d || /e; /*/*[&de]", "c b"},
      {"def &de: /d || /e; /*/*&de", "d e"},
      {"def &down: /*; &down{2}", "a b c b"},
      {"def &down: /*; &down{3}", "d e"},
      {"def &sum: @| sum; /f/*::size @| &sum", "= 65"},
      {"def &named($n): /*[:::name = $n]; &named(g)/b/e", "e"},
      {"def &quoted($v): /*[:::name = \"${$v}\"]; &quoted(f)/c", "c"},
      {"def &x: /f/a || /f/c; def &k: [::kind = x]; &x | &k", "a c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string shown;
    try {
      shown = eval_show(c.text, arbor);
    } catch (const std::invalid_argument& failed) {
      shown = failed.what();
    }
    EXPECT_EQ(shown, c.expected);
  }
}

// The check has to find a shell stage wherever a splice can place it: in a pipeline, as a backtick
// stage, within an operand, in a predicate or filter, and in an argument, even one that ends up
// inside a quoted text as "${$v}". The last case uses a number as argument and shows that the
// fragment alone does not trigger it.
TEST(SplicedQueries, TheShellCheckSeesStagesFromFragments) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"def &run: | sh(\"cat\"); /a | &run", true},
      {"def &run: | `cat`; /a | &run", true},
      {"def &q: ::n | sh(\"cat\"); /a[&q = 1]", true},
      {"def &q: /b | sh(\"cat\"); &q", true},
      {"def &p: [(::n | sh(\"cat\")) = 1]; /a&p", true},
      {"def &p: [(::n | sh(\"cat\")) = 1]; /a | &p", true},
      {"def &f($v): /a[::n = $v]; /b&f((1 | sh(\"cat\")))", true},
      {"def &f($v): /a[::n = \"${$v}\"]; /b&f((1 | sh(\"cat\")))", true},
      {"def &f($v): /a[::n = $v]; /b&f(1)", false},
  };
  for (const auto& [text, uses_sh] : cases) {
    SCOPED_TRACE(text);
    auto parsed = parse_text(text);
    // The streamed message is evaluated only when the check fails, so error() is not read from a
    // result that holds a query.
    EXPECT_TRUE(parsed.has_value()) << display_query_error(parsed.error());
    // Reading the query of a failed parse is undefined, so the loop moves on to the next case.
    if (!parsed.has_value()) continue;
    EXPECT_EQ(query_uses_sh(*parsed), uses_sh);
  }
}

// Definitions that each use the one before twice.
std::string doubling_definitions(int count, const std::string& first, const std::string& twice) {
  // Each "@" in the pattern stands for a reference to the definition before. With count 2, first
  // "/x" and twice "@@" the text is "def &a0: /x; def &a1: &a0&a0; def &a2: &a1&a1; ", so "&aN"
  // expands to 2^N copies while the text grows only by one definition at a time.
  std::string text = "def &a0: " + first + "; ";
  for (int i = 1; i <= count; ++i) {
    std::string previous = "&a" + std::to_string(i - 1);
    std::string body = twice;
    // The inserted name contains no "@", so the search ends once the placeholders are used up. For
    // the same reason a pattern cannot hold the aggregate pipe "@|" itself.
    for (std::size_t at = body.find('@'); at != std::string::npos; at = body.find('@')) {
      body.replace(at, 1, previous);
    }
    text += "def &a" + std::to_string(i) + ": " + body + "; ";
  }
  return text;
}

// A query body's failure is reported inside its fragment; the budget's is one of them.
bool fails_too_large(const std::string& text) {
  // Searches within the display instead of comparing it whole, because a failure inside a query
  // body is wrapped in that fragment's message. The kind must be a parse error, so the budget is
  // reported as an ordinary refusal.
  auto parsed = parse_text(text);
  return !parsed && parsed.error().kind == QueryError::Parse &&
         display_query_error(parsed.error())
                 .find("query too large: its fragments expand to more than 1000000 syntax nodes") !=
             std::string::npos;
}

TEST(SpliceBudget, BodiesThatDoubleAtEachDefinitionStopWithAParseError) {
  struct Doubling {
    const char* first;
    const char* twice;
  };
  // Covers growth of different kinds: steps in a walk, branches of a union, conditions in a
  // predicate, stages in a pipeline, and paths on both sides of a comparison.
  for (const Doubling& d : std::vector<Doubling>{{"/x", "@@"},
                                                 {"^", "@ || @"},
                                                 {"[::n]", "[@ and @]"},
                                                 {"| upper", "| @ | @"},
                                                 {"/x", "/y[@ = @]"}}) {
    SCOPED_TRACE(std::string(d.first) + " then " + d.twice);
    // Ten doublings are well within the budget; sixty would not fit any memory.
    EXPECT_TRUE(parse_text(doubling_definitions(10, d.first, d.twice) + "/r").has_value());
    // The query itself is just "/r" and uses none of the fragments, so the failure has to come
    // from the definitions, whose bodies are expanded as they are read. Fully expanded, the last
    // one would hold 2^60 copies, about 10^18.
    EXPECT_TRUE(fails_too_large(doubling_definitions(60, d.first, d.twice) + "/r"));
  }

  // The same growth through arguments: each level substitutes its argument twice.
  std::string nested = "&d(1)";
  // The start and 25 rounds make 26 nested references, so the literal 1 would be copied 2^26
  // times, about 67 million. That depth stays below the nesting limit, so the budget is what stops
  // it. The excess arises in the query and not in a definition, hence the message without a
  // fragment around it.
  for (int i = 0; i < 25; ++i) nested = "&d(" + nested + ")";
  EXPECT_EQ(parse_and_dump_query("def &d($p): [$p + $p]; = " + nested),
            "parse error: query too large: its fragments expand to more than 1000000 syntax nodes");
  // And through one huge literal copied many times.
  std::string huge = "def &t: /'" + std::string(200000, 'n') + "'; ";
  std::string uses;
  // 400 references add few steps but would copy 80 million characters, so the budget has to weigh
  // the length of texts and not just the number of nodes.
  for (int i = 0; i < 400; ++i) uses += "&t";
  EXPECT_TRUE(fails_too_large(huge + "/r" + uses));
}

TEST(SpliceBudget, WithinTheBudgetTheExpansionIsWhole) {
  auto parsed = parse_text(doubling_definitions(10, "/x", "@@") + "/r&a10");
  ASSERT_TRUE(parsed.has_value()) << display_query_error(parsed.error());
  // One step for "/r" and 2^10 for the doubled "/x": the expansion is complete, with nothing cut
  // off or merged.
  EXPECT_EQ(parsed->branches.front().steps.size(), 1u + 1024u);
  // Splices dropped by a failed attempt give their share back: the path-pattern attempt at "("
  // fails here and the group reading splices the same body again.
  parsed = parse_text(doubling_definitions(18, "/x", "@@") + "= (&a18 | count)");
  // Counting one node for each spliced hop, the definitions take 2 + 4 + ... + 2^18 = 524,286 and
  // the use another 262,144, together 786,430. If the failed attempt kept its share, the second
  // splice would bring the total to 1,048,574 and exceed the limit.
  ASSERT_TRUE(parsed.has_value()) << display_query_error(parsed.error());
}

// The body uses its parameter once, so nothing doubles and the budget is not what ends this; the
// 200 nested argument lists run into the depth limit instead.
TEST(SpliceBudget, NestedReferencesStopAtTheNestingLimit) {
  std::string nested = "1";
  for (int i = 0; i < 200; ++i) nested = "&f(" + nested + ")";
  // The text already ends in "/b&", so the leading "&" of the nested reference is dropped to avoid
  // writing it twice.
  EXPECT_EQ(parse_and_dump_query("def &f($p): /a[::x = $p]; /b&" + nested.substr(1)),
            "parse error: query nested more than 64 levels deep");
}

}  // namespace
}  // namespace druvo
