#include "druvo/unparse/unparse.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parse_query.hpp"
#include "druvo/unparse/quote_name.hpp"
#include "expr_dump.hpp"
#include "full_tree_dump.hpp"
#include "random_query_text.hpp"
#include "round_trip.hpp"
#include "syntax_builders.hpp"
#include "test_macros.hpp"
#include "unparse_corpus.hpp"

namespace druvo {
namespace {

using testing::parse_query_text;

// The parsed query; a failure to parse fails the test.
Query parsed(std::string_view text) {
  auto query = parse_query_text(text);
  EXPECT_TRUE(query.has_value()) << text << ": " << display_query_error(query.error());
  return query ? std::move(*query) : Query{};
}

std::string printed(std::string_view text) {
  return unparse_query(parsed(text));
}

// One value expression read from the whole text, with "x" and "p" as parameter names.
Expr parsed_expr(std::string_view text) {
  auto tokens = tokenize(text);
  EXPECT_TRUE(tokens.has_value()) << text;
  if (!tokens) return Expr{};
  Parser parser(*tokens, {}, macros_without_data());
  parser.params = {"p"};
  auto expr = parse_value_expr(parser);
  EXPECT_TRUE(expr.has_value()) << text << ": " << display_query_error(expr.error());
  EXPECT_TRUE(parser.at_end()) << text;
  return expr ? std::move(*expr) : Expr{};
}

struct TextCase {
  std::string_view source;
  std::string_view printed;
};

void expect_prints(const std::vector<TextCase>& cases, std::string (*print)(std::string_view)) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(print(c.source), c.printed);
  }
}

TEST(UnparseQuery, PrintsPathsInTheirCanonicalForm) {
  expect_prints(
      {
          {"/a  / b [ 1 ]", "/a/b[1]"},
          {"/'a*b'", "/'a*b'"},
          {"/*.md", "/*.md"},
          {"/*", "/*"},
          {"/<t>", "/*<t>"},
          {"/'.x'", "/'.x'"},
          {"/a.b", "/a.b"},
          {"/\u00e9t\u00e9", "/\u00e9t\u00e9"},
          {"< '-x'", "< -x"},
          {"<- '5'", "<- 5"},
          {"-- '-x'", "-- -x"},
          {"/a/(b|c)*", "/a(/b|/c)*"},
          {"(/a|/b){1,1}", "(/a|/b)"},
          {"(/a|/b){0,}", "(/a|/b)*"},
          {"(/a|/b){1,}?", "(/a|/b)+?"},
          {"/a{2}", "(/a){2}"},
          {"/a{2,}", "(/a){2,}"},
          {"/a{2,5}[::n > 1]!", "(/a){2,5}[::n > 1]!"},
          {"/{3}", "(/.){3}"},
          {"//?a \\\\!b >>?c <<!d", "//?a\\\\!b>>?c<<!d"},
          {"/a<b || c && !d>", "/a<(b || c) && (b || !d)>"},
          {"/a<'in progress'>", "/a<'in progress'>"},
          {"::rel-->Kind<t>[1]$", "::rel-->Kind<t>[1]$"},
          {"::'a b'<--", "::'a b'<--"},
          {"/x::'or'", "/x::'or'"},
          {"/x;;;origin", "/x::::origin"},
          {"(@tag)/a || (.)::n || (3)//b", "(@tag)/a || (.)::n || (3)//b"},
          {"( .m /a .n(/b) .(1 + 2))", "( .m /a .n(/b).(1 + 2))"},
          {"/a .m /b .", "/a .m /b ."},
      },
      printed);
}

// The texts that would lex as other tokens if printed plainly.
TEST(UnparseQuery, KeepsTokensApartThatWouldGlue) {
  expect_prints(
      {
          // "<~(" would read as a reverse resolution.
          {"/a < ~(b.*)", "/a< ~(b.*)"},
          // "<-x" would read as an incoming edge.
          {"/a< -x>", "/a< -x>"},
          {"/a< -x || y>", "/a< -x || y>"},
          {"/a<!-x>", "/a<!-x>"},
          // ">>" would read as following siblings.
          {"/a<t> >b", "/a<t> >b"},
          {"/a<t> >>?c", "/a<t> >>?c"},
          // Names the lexer would split, or glue to what follows, are quoted.
          {"/'a--b'", "/'a--b'"},
          {"/'a->b'", "/'a->b'"},
          {"/a- ->x", "/'a-'->x"},
          {"/x<x- >", "/x<'x-'>"},
          {"/\"it's\"", "/\"it's\""},
          // Further glues: "<--x", "!~", "<--5", ".(", "-->" after a trailing "-".
          {"/a<- -x", "/a<- -x"},
          {"/a<- -5", "/a<--5"},
          {"//! ~(a)", "//! ~(a)"},
          {"::r<-- 5x", "::r<-- 5x"},
          {"/a. (/b)", "/a. (/b)"},
          {"/a*- ->b", "/a*- ->b"},
          {"::r-->a- ->b", "::r-->a- ->b"},
          {"(.a. (/b)/c)", "( .a. (/b)/c)"},
          // A mark anchor is only read before a navigation operator, and inside a path pattern
          // a mark before "(" would open a push: the group keeps its operator outside.
          {"(m)/(a|b)", "(m)/(a|b)"},
          {"(2)<-{2,}", "(2)<-(.){2,}"},
          {"( .m /(a|b))", "( .m /(a|b))"},
      },
      printed);
}

TEST(UnparseQuery, PrintsStagesInTheirCanonicalForm) {
  expect_prints(
      {
          {"/x $| upper", "/x $| upper"},
          {"/x $| [2]", "/x $| [2]"},
          {"/x | upper() | round(2, 'x')", "/x | upper | round(2, 'x')"},
          {"/x | record(::size, n, 5)", "/x | record(::size, 'n', 5)"},
          {"/x @| window(-2..0, ::g) @| [..-1]", "/x @| window(-2..0, ::g) @| [..-1]"},
          {"/x | s/a\\/b/c/gi", "/x | s/a\\/b/c/gi"},
          {"/x | `ls`", "/x | `ls`"},
          {"/x | `echo \\$HOME \\` \\\\ ${::name}`", "/x | `echo \\$HOME \\` \\\\ ${::name}`"},
          {"/x | sh(::cmd)", "/x | sh(::cmd)"},
          {"/x | .k(/b) | .n($_) | .", "/x | .k(/b) | .n($_) | ."},
          {"/x | [::a > 1] | @. | %. | %%. | ... | ...?",
           "/x | [::a > 1] | @. | %. | %%. | ... | ...?"},
          {"/x | ::name | 'x' + 1 | $_ | @-::w | \"n${$_}\" | (1 + 2)",
           "/x | ::name | 'x' + 1 | $_ | @-::w | \"n${$_}\" | (1 + 2)"},
          {"/x | \"it's\" | 'a$b'", "/x | \"it's\" | 'a$b'"},
          {"/a <=> /b[::x = $$::x] <=>? /c[::y = $*1::y] | sort",
           "/a <=> /b[::x = $$::x] <=>? /c[::y = $*1::y] | sort"},
          // The driver's stages go after the join, where they read back the same ...
          {"/a | upper <=> /b[::x = $$::x] | sort", "/a <=> /b[::x = $$::x] | upper | sort"},
          // ... unless a stage would meet another mode there: /c after upper is refused.
          {"/a::x | upper <=> /b[::x = $$::x] | /c", "/a::x | upper <=> /b[::x = $$::x] | /c"},
          {"/a | count <=> (.)/b$", "/a | count <=> (.)/b$"},
      },
      printed);
}

// Each stays as its source; the printed text is the canonical form or the form that
// reads back, as the cases say.
TEST(UnparseQuery, PrintsTheFormsThatReadBack) {
  expect_prints(
      {
          // Chains of one operator stay flat; parentheses only where precedence needs them.
          {"/x[::a || ::b || ::c]", "/x[::a || ::b || ::c]"},
          {"/x[::a = 1 or ::b = 2 and ::c = 3]", "/x[::a = 1 || ::b = 2 && ::c = 3]"},
          {"/x[(::a || ::b) && !(::c && ::d)]", "/x[(::a || ::b) && !(::c && ::d)]"},
          // "<7 || ::b>" would read as a trait filter.
          {"/x[/a < 7 or ::b > 1]", "/x[/a < 7 or ::b > 1]"},
          // A lone integer in brackets would be an index; an integral float would be an int.
          {"/x[(5)] | [(-7)]", "/x[(5)] | [(-7)]"},
          {"/x[::n = 1.0] | [(2e3)]", "/x[::n = 1.0] | [2000.0]"},
          // "(/a > 3)" would read as a path pattern; the call reads a bare condition.
          {"/x | default(/a > 3)", "/x | default(/a > 3)"},
          {"/x | default(::a > 3)", "/x | default((::a > 3))"},
          // "^ | (/a)" would read as navigation.
          {"= /a[1] | upper", "= /a[1] | upper"},
          {"= 1 + 2", "^ | (1 + 2)"},
          // "((m)::y)" and "((/a)::n)": a stage that opens with "(" and navigation.
          {"/x | ((m)::y)", "/x | ((m)::y)"},
          {"/x $| ((/a)::n) $| ((//b::c))", "/x $| ((/a)::n) $| ((//b::c))"},
          // A path in an expression push would read as a sub-query.
          {"/x | .k((::y))", "/x | .k((::y))"},
          // "(/a$ | upper)" would read as a map pipe, "((/a$) | upper)" as a group.
          {"= upper(/a$)", "^ | (upper(/a$))"},
      },
      printed);
}

// A branch ending in a leaf hop right before "|" is put in parentheses, and reads back as a
// group of one alternative; before "@|", "$|" or the end it is not.
TEST(UnparseQuery, WrapsALeafBranchBeforeAPipe) {
  expect_prints(
      {
          {"def &p: /a/b$; &p | count", "(/a/b$) | count"},
          {"def &p: /a/b$; &p @| count", "/a/b$ @| count"},
          {"def &p: /a/b$; &p $| upper", "/a/b$ $| upper"},
          {"def &p: | /a/b$; /x | &p | count", "/x | (/a/b$) | count"},
          {"def &p: | /a/b$; /x | &p", "/x | /a/b$"},
      },
      printed);
  EXPECT_EQ(testing::parse_and_dump_query("(/a/b$) | count"),
            "group{1,1}(hop(/,name:a) hop(/,name:b,leaf)) | func(count)");
}

std::string printed_expr(std::string_view text) {
  return unparse_expr(parsed_expr(text));
}

TEST(UnparseExpr, PrintsOperatorsAndOperands) {
  expect_prints(
      {
          {"1 + 2 * 3", "1 + (2 * 3)"},
          {"(1 + 2) * 3", "(1 + 2) * 3"},
          {"8 - 2 - 1", "8 - 2 - 1"},
          {"8 - (2 - 1)", "8 - (2 - 1)"},
          {"7 idiv 2 mod 3 div 4", "7 idiv 2 mod 3 div 4"},
          {"- 5", "- 5"},
          {"- - x", "- - 'x'"},
          {"- (1 + 2)", "- (1 + 2)"},
          {"(a = b)", "('a' = 'b')"},
          {"a ? b : c ? d : e", "('a' ? 'b' : ('c' ? 'd' : 'e'))"},
          {"(x ?= 1 ? one : ~(^a) ? 2 : many)", "('x' ?= 1 ? 'one' : ~(^a) ? 2 : 'many')"},
          {"(::x | upper @| sum $| trim)", "(::x | upper @| sum $| trim)"},
          {"round(::x, 2)", "(::x | round(2))"},
          {"now()", "now()"},
          {"$. + $.2 + $.name + @. + $_ + $ord + $1 + $p",
           "$. + $.2 + $.name + @. + $_ + $ord + $1 + $p"},
          {"$$_ + $$$.n + $$::x + $$/a + $$1", "$$_ + $$$.n + $$::x + $$/a + $$1"},
          {"$* + $*2/a::b + $- + $-::w + @* + @*:::d + @- + @-::w",
           "$* + $*2/a::b + $- + $-::w + @* + @*:::d + @- + @-::w"},
          {"\"a\\\"b\\$c\\\\ ${1 + 2}\"", "\"a\\\"b\\$c\\\\ ${1 + 2}\""},
          {"~(^a)", "'^a'"},
      },
      printed_expr);
}

TEST(UnparseCondition, ParenthesizesOnlyWherePrecedenceNeedsIt) {
  auto condition = [](std::string_view text) {
    Query query = parsed("/x[" + std::string(text) + "]");
    const auto& hop = std::get<Step::Hop>(query.branches.at(0).steps.at(0).v);
    return unparse_condition(std::get<Predicate::Cond>(hop.predicates.at(0).v).cond);
  };
  const TextCase cases[] = {
      {"a || b || c", "'a' || 'b' || 'c'"},
      {"a and b or c and d", "'a' && 'b' || 'c' && 'd'"},
      {"!a = b", "!'a' = 'b'"},
      {"not not x", "!!'x'"},
      {"x =~ /a\\/b/i", "'x' =~ '(?i)a/b'"},
      {"::a != 1 && ::b <= 2 && ::c >= 3 && ::d *= 'e' && ::f !~ 'g'",
       "::a != 1 && ::b <= 2 && ::c >= 3 && ::d *= 'e' && ::f !~ 'g'"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(condition(c.source), c.printed);
  }
  // Trees no text gives: an "or" under an "and" or a "not", a right-nested chain.
  Cond a = Cond::Test{testing::text("a")};
  Cond b = Cond::Test{testing::text("b")};
  Cond c = Cond::Test{testing::text("c")};
  EXPECT_EQ(unparse_condition(Cond::And{Cond(Cond::Or{a, b}), c}), "('a' || 'b') && 'c'");
  EXPECT_EQ(unparse_condition(Cond::Or{a, Cond(Cond::Or{b, c})}), "'a' || ('b' || 'c')");
  EXPECT_EQ(unparse_condition(Cond::Not{Cond(Cond::And{a, b})}), "!('a' && 'b')");
}

TEST(UnparseEntryPoints, PrintStepsBranchesPredicatesAndStages) {
  // The trailing blank of a mark goes from a branch but stays in a path expression.
  Query query = parsed("/a .m");
  const Branch& branch = query.branches.at(0);
  EXPECT_EQ(unparse_branch(branch), "/a .m");
  EXPECT_EQ(unparse_expr(Expr::Path{branch}), "/a .m ");
  EXPECT_EQ(unparse_branch(parsed("/a .m /b").branches.at(0)), "/a .m /b");

  Query steps = parsed("/a<t>[2..]$ . (/b|/c)+ ::r-->K");
  const std::vector<Step>& list = steps.branches.at(0).steps;
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(unparse_step(list[0]), "/a<t>[2..]$");
  EXPECT_EQ(unparse_step(list[1]), " . ");
  EXPECT_EQ(unparse_step(list[2]), "(/b|/c)+");
  EXPECT_EQ(unparse_step(list[3]), "::r-->K");
  const auto& hop = std::get<Step::Hop>(list[0].v);
  EXPECT_EQ(unparse_predicate(hop.predicates.at(0)), "[2..]");
  EXPECT_EQ(unparse_predicate(Predicate::Range{}), "[..]");
  EXPECT_EQ(unparse_predicate(Predicate::Index{-1}), "[-1]");

  Query stages = parsed("/x @| top(3, ::a) $| upper | .k(/b)");
  ASSERT_EQ(stages.pipeline.size(), 3u);
  EXPECT_EQ(unparse_stage(stages.pipeline[0]), "@| top(3, ::a)");
  EXPECT_EQ(unparse_stage(stages.pipeline[1]), "$| upper");
  EXPECT_EQ(unparse_stage(stages.pipeline[2]), "| .k(/b)");
}

TEST(UnparseLiteral, WritesEachValueAsItReadsBack) {
  struct Case {
    Value value;
    std::string_view text;
  };
  const Case cases[] = {
      {Value::null(), "null"},
      {Value::boolean(true), "true"},
      {Value::integer(-5), "-5"},
      {Value::floating(2.5), "2.5"},
      {Value::floating(1.0), "1.0"},
      {Value::floating(-0.0), "-0.0"},
      {Value::floating(1e21), "1000000000000000000000"},
      {Value::text("a b"), "'a b'"},
      {Value::text("a$b"), "'a$b'"},
      {Value::text(""), "''"},
      {Value::text("it's"), "\"it's\""},
      {Value::text("it's \"$\\"), "\"it's \\\"\\$\\\\\""},
      {Value::duration(Duration{90, 0}), "PT1M30S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(unparse_literal(c.value), c.text);
  }
}

TEST(QuoteName, QuotesWhatWouldNotLexAsOneName) {
  const TextCase names[] = {
      {"a", "a"},
      {"a-b.c_d+e", "a-b.c_d+e"},
      {"\u00e9t\u00e9", "\u00e9t\u00e9"},
      {"-x", "-x"},
      {"5", "5"},
      {"", "''"},
      {".x", "'.x'"},
      {"a*b", "'a*b'"},
      {"a b", "'a b'"},
      {"a--b", "'a--b'"},
      {"a-", "'a-'"},
      {"it's", "\"it's\""},
  };
  for (const TextCase& c : names) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(quote_name(c.source), c.printed);
  }
  // Trait names may hold "*" and start with ".".
  const TextCase traits[] = {
      {"*", "*"}, {"a*", "a*"}, {".x", ".x"}, {"a b", "'a b'"}, {"x-", "'x-'"},
  };
  for (const TextCase& c : traits) {
    SCOPED_TRACE(c.source);
    std::string out;
    append_quoted_trait_name(out, c.source);
    EXPECT_EQ(out, c.printed);
  }
}

// Parsed, printed and parsed again, a query gives the same tree, and printing that tree gives
// the same text.
void expect_round_trip(std::string_view text) {
  SCOPED_TRACE(text);
  Query first = parsed(text);
  const testing::RoundTrip trip = testing::round_trip(first);
  ASSERT_TRUE(trip.reread.has_value()) << trip.printed << ": " << trip.got;
  EXPECT_EQ(testing::dump_query(*trip.reread), testing::dump_query(first)) << trip.printed;
  EXPECT_EQ(trip.got, trip.want) << trip.printed;
  EXPECT_EQ(trip.reprinted, trip.printed);
}

TEST(UnparseRoundTrip, CorpusReadsBackTheSameTree) {
  EXPECT_GE(std::size(testing::kUnparseCorpus), 300u);
  for (std::string_view text : testing::kUnparseCorpus) expect_round_trip(text);
}

TEST(UnparseRoundTrip, LeafBranchesBeforeAPipeReadBackAsGroups) {
  for (const testing::GroupedRoundTrip& entry : testing::kGroupedRoundTrips) {
    SCOPED_TRACE(entry.query);
    EXPECT_EQ(printed(entry.query), entry.printed);
    expect_round_trip(entry.printed);
  }
}

TEST(UnparseRoundTrip, GeneratedQueriesReadBackTheSameTree) {
  int compared = 0;
  int failures = 0;
  for (std::uint64_t seed = 0; seed < 10000; ++seed) {
    std::string text = testing::RandomQueryText(seed).query();
    auto first = parse_query_text(text);
    if (!first) continue;
    const testing::RoundTrip trip = testing::round_trip(*first);
    // No spelling keeps such a group and "?" apart; these texts are left out.
    if (testing::has_group_before_question(trip.printed)) continue;
    ++compared;
    if (trip.got != trip.want && ++failures <= 5) {
      ADD_FAILURE() << "source:  " << text << "\nprinted: " << trip.printed
                    << "\nwant: " << trip.want << "\ngot:  " << trip.got;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(compared, 4000);
}

constexpr int kDeep = 100000;

TEST(UnparseDeepTrees, AChainOfAHundredThousandOperandsPrintsFlat) {
  std::string sum = "1";
  for (int i = 1; i < kDeep; ++i) sum += " + " + std::to_string(i % 10);
  Query query = parsed("= " + sum);
  std::string once = unparse_query(query);
  EXPECT_EQ(once, "^ | (" + sum + ")");
  // Flat, it parses again: the parser reads a chain by a loop.
  Query again = parsed(once);
  EXPECT_EQ(unparse_query(again), once);

  std::string disjunction = "::a";
  for (int i = 1; i < kDeep; ++i) disjunction += " || ::a";
  Query filter = parsed("/x[" + disjunction + "]");
  EXPECT_EQ(unparse_query(filter), "/x[" + disjunction + "]");
}

TEST(UnparseDeepTrees, NestingAHundredThousandDeepPrintsWithoutRecursion) {
  Expr outer = Expr::Topic{};
  Expr neg = testing::text("x");
  Expr right = testing::literal(1);
  Expr piped = Expr::Topic{};
  Cond negation = Cond::Test{testing::text("a")};
  Step group = testing::child("a");
  Stage map = Stage::Func{"upper", {}};
  for (int i = 0; i < kDeep; ++i) {
    outer = Expr::Outer{std::move(outer)};
    neg = Expr::Neg{std::move(neg)};
    right = testing::add(testing::literal(1), std::move(right));
    Expr::Piped pipe;
    pipe.inner = std::move(piped);
    pipe.stages.emplace_back(Stage::Func{"trim", {}});
    piped = std::move(pipe);
    negation = Cond::Not{std::move(negation)};
    Step::Group wrapper;
    wrapper.max = 1;
    wrapper.alts.emplace_back();
    wrapper.alts.back().push_back(std::move(group));
    group = std::move(wrapper);
    map = Stage::Map{std::move(map)};
  }
  auto run = [](std::size_t n, const std::string& unit) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += unit;
    return out;
  };
  std::string text = unparse_expr(outer);
  EXPECT_EQ(text, std::string(kDeep, '$') + "$_");
  text = unparse_expr(neg);
  EXPECT_EQ(text, run(kDeep, "- ") + "'x'");
  text = unparse_expr(right);
  EXPECT_EQ(text, run(kDeep - 1, "1 + (") + "1 + 1" + std::string(kDeep - 1, ')'));
  text = unparse_expr(piped);
  EXPECT_EQ(text, std::string(kDeep, '(') + "$_" + run(kDeep, " | trim)"));
  text = unparse_condition(negation);
  EXPECT_EQ(text, std::string(kDeep, '!') + "'a'");
  text = unparse_step(group);
  EXPECT_EQ(text, std::string(kDeep, '(') + "/a" + std::string(kDeep, ')'));
  text = unparse_stage(map);
  EXPECT_EQ(text, run(kDeep, "$| ") + "upper");
}

}  // namespace
}  // namespace druvo
