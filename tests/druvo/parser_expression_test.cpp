/*
 * Parses short texts as value expressions, conditions or whole queries and compares the dumped
 * tree, or the error's display, with an expected string. read_whole() is the common path: it
 * tokenizes, runs the given parse function on one Parser, dumps the result and reports where
 * unread tokens begin. check_all() drives the tables through a plain function pointer, while the
 * nesting tests go through query(). A change in either the grammar or the dump format shows up
 * here as a string mismatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parse_query.hpp"
#include "expr_dump.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

using testing::dump_cond;
using testing::dump_expr;
using testing::dump_query;

struct Case {
  const char* text;
  std::string expected;  // the dumped tree, or the error's display
};

// Reads one value expression (or condition) from the whole text; leftover tokens are shown.
template <class Parse, class Dump>
std::string read_whole(const std::string& text, Parse parse, Dump dump,
                       std::vector<std::string> params = {}) {
  auto tokens = tokenize(text);
  if (!tokens) return display_query_error(tokens.error());
  Parser parser(*tokens, {}, macros_without_data());
  parser.params = std::move(params);
  auto tree = parse(parser);
  if (!tree) return display_query_error(tree.error());
  std::string out = dump(*tree);
  // The parse functions stop at the first token they cannot use without failing. "a < b < c"
  // yields the first comparison, tokens 0 to 2, and is marked as left at token 3.
  if (!parser.at_end()) out += " <left at token " + std::to_string(parser.pos) + ">";
  return out;
}

std::string value_expr(const std::string& text, std::vector<std::string> params = {}) {
  return read_whole(text, parse_value_expr, dump_expr, std::move(params));
}

std::string condition(const std::string& text) {
  return read_whole(text, parse_condition, dump_cond);
}

std::string query(const std::string& text) {
  return testing::parse_and_dump_query(text);
}

void check_all(const std::vector<Case>& cases, std::string (*read)(const std::string&)) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read(c.text), c.expected);
  }
}

// The default argument of value_expr() is not part of its type, which still has two parameters, so
// check_all() cannot take its address. This wrapper has the one-parameter signature.
std::string value_expr_only(const std::string& text) {
  return value_expr(text);
}

// Blanks matter: "1+2" is one text while "1 + 2" is a sum. Operators of equal rank group to the
// left, so "8 - 2 - 1" is (8 - 2) - 1, and the conditional groups to the right. A comparison used
// as a value is wrapped in parens, with or without written parentheses.
TEST(ParseExpression, PrecedenceAndAssociativity) {
  check_all(
      {
          {"1 + 2 * 3", "add(1,mul(2,3))"},
          {"8 - 2 - 1", "sub(sub(8,2),1)"},
          {"7 idiv 2 mod 3 div 4", "div(mod(idiv(7,2),3),4)"},
          {"1+2", "'1+2'"},
          {"- - 3", "neg(neg(3))"},
          {"-3", "-3"},
          {"- x * 2", "mul(neg('x'),2)"},
          {"(x)", "'x'"},
          {"(1 + 2) * 3", "mul(add(1,2),3)"},
          {"(a = b)", "parens(cmp('a' = 'b'))"},
          {"a = b", "parens(cmp('a' = 'b'))"},
          {"(x ? 1 : 2)", "if(test('x'),1,2)"},
          {"a ? b : c ? d : e", "if(test('a'),'b',if(test('c'),'d','e'))"},
          {"::a = 1 ? x : y", "if(cmp(path( ::a) = 1),'x','y')"},
          {"upper(::x) + 1", "add(piped(path( ::x)|func(upper)),1)"},
          {"(x | upper | trim)", "piped('x'|func(upper)|func(trim))"},
          {"(x @| sum)", "piped('x'|agg(sum))"},
          {"(x @| [1])", "piped('x'|select[#1])"},
          {"(x $| upper)", "piped('x'|map(func(upper)))"},
          {"(/a | /b)", "path(group{1,1}(hop(/,name:a) | hop(/,name:b)))"},
          {"(/a)::n", "path(group{1,1}(hop(/,name:a)) ::n)"},
          {"(x ?= 1 ? one : 2 ? two : many)", "match('x';1?'one';2?'two';'many')"},
          {"(x ?= ~(^a) ? 1 : 2)", "match('x';'^a'~?1;2)"},
          {"'or'", "'or'"},
      },
      value_expr_only);
}

// "and" binds tighter than "or", and the symbol spellings rank with the words. A negation covers
// the whole comparison, so "!a = b" is not(a = b).
TEST(ParseExpression, ConditionsNestAndCompareOnce) {
  check_all(
      {
          {"a = 1 or b = 2 and c = 3", "or(cmp('a' = 1),and(cmp('b' = 2),cmp('c' = 3)))"},
          {"a || b || c", "or(or(test('a'),test('b')),test('c'))"},
          {"a && b and c", "and(and(test('a'),test('b')),test('c'))"},
          {"!a = b", "not(cmp('a' = 'b'))"},
          {"not not x", "not(not(test('x')))"},
          {"a < b < c", "cmp('a' < 'b') <left at token 3>"},
          {"::n =~ /^a/", "cmp(path( ::n) =~ '^a')"},
          {"a != 1", "cmp('a' != 1)"},
          {"a <= 1", "cmp('a' <= 1)"},
          {"a >= 1", "cmp('a' >= 1)"},
          {"a > 1", "cmp('a' > 1)"},
          {"a !~ b", "cmp('a' !~ 'b')"},
          {"a *= b", "cmp('a' *= 'b')"},
          {"/a > 3", "cmp(path(hop(/,name:a)) > 3)"},
      },
      condition);
}

TEST(ParseExpression, FailsWithTheExpressionMessages) {
  // The expected messages contain runs of 22 and 30 blanks within their text, and the comparison
  // is exact.
  const std::string blanks22(22, ' ');
  const std::string blanks30(30, ' ');
  const std::vector<Case> cases = {
      {"(x ? 1 2)", "parse error: expected ':' between the conditional's branches"},
      {"(x ?= 1 ? 2)", "parse error: expected ':' after a value-match arm"},
      {"(x = 1 ?= 2 ? 3 : 4)",
       "parse error: the value match compares a VALUE: '(x ?= k ? r : "
       "else)'" +
           blanks22 + "\u2014 a boolean condition belongs to the plain conditional"},
      {"(x ?= ~(^a) ? 1 : ~(^b))", "parse error: a value match needs a final else after the" +
                                       blanks30 + "regex arm: '(x ?= ~(pat) ? r : else)'"},
      {"(x ?= 3)",
       "parse error: a value match needs at least one arm:" + blanks22 + "'(x ?= k ? r : else)'"},
      {"(x $ y)", "parse error: expected ')' to close a group"},
      {"(x", "parse error: expected ')' to close a group"},
      {"(x @| [::a = 1])",
       "parse error: a condition filters per capsa; write '| [cond]' ('@| "
       "[n]' selects positionally)"},
      {"(x @| frobnicate)", "not yet supported: aggregate function 'frobnicate'"},
      {"(x @| ungroup(1))", "parse error: 'ungroup' takes no arguments"},
      {"(x @| shift(1.5))",
       "parse error: shift takes an integer distance, then an optional "
       "partition key: shift(1), shift(1, ::group)"},
      {"(x @| /a)", "parse error: expected a function name after '|'"},
      {"(x | .n)",
       "parse error: a pipe inside an expression transforms a value; pushes belong "
       "to real capsae (use a stage)"},
      {"(x | /b)",
       "parse error: cannot navigate in scalar mode \u2014 the topic is live and a "
       "hop would drop it; file it first with '| .' (or '| .name') and navigation "
       "resumes. (Parenthesize the path for a value expression.)"},
      {"(x | &f)", "parse error: unknown fragment '&f'"},
      {"1 +", "parse error: expected a value or path in a predicate, found None"},
  };
  check_all(cases, value_expr_only);
}

// 9223372036854775807 and -9223372036854775808 are the ends of the 64-bit signed range; one step
// beyond either becomes a floating value. Too small an exponent gives 0, but too large a one
// leaves the word as text, as do the signed spellings of infinity and nan. Quotes keep '12' and
// 'true' text.
TEST(ParseExpression, LiteralsAtTheirBoundaries) {
  check_all(
      {
          {"true", "true"},
          {"false", "false"},
          {"null", "null"},
          {"'true'", "'true'"},
          {"'12'", "'12'"},
          {"-12", "-12"},
          {"+7", "7"},
          {"-0", "0"},
          {"9223372036854775807", "9223372036854775807"},
          {"-9223372036854775808", "-9223372036854775808"},
          {"9223372036854775808", "f:9223372036854776000"},
          {"-9223372036854775809", "f:-9223372036854776000"},
          {"0.25", "f:0.25"},
          {".5", "f:0.5"},
          {"1.", "f:1"},
          {"1e3", "f:1000"},
          {"-1.5E-2", "f:-0.015"},
          {"1e-400", "f:0"},
          {"1e400", "'1e400'"},
          {"+inf", "'+inf'"},
          {"-Infinity", "'-Infinity'"},
          {"+nan", "'+nan'"},
          {"+", "'+'"},
          {"5km", "'5km'"},
          {"abc", "'abc'"},
      },
      value_expr_only);
}

TEST(ParseExpression, GroupsInAPredicateNestThirtyDeep) {
  // For two groups this builds "/a[((x))]".
  auto nested = [](int groups) {
    return "/a[" + std::string(groups, '(') + "x" + std::string(groups, ')') + "]";
  };
  // The limit of 64 counts parser levels, not parentheses: 30 groups still fit and 31 do not.
  EXPECT_EQ(query(nested(30)), "hop(/,name:a,preds=[cond])");
  EXPECT_EQ(query(nested(31)), "parse error: query nested more than 64 levels deep");
}

// A pattern push tries a sub-query before a value expression, and a "(" tries a path pattern
// before a group: nested, each failed attempt would be redone by the fallback around it.
TEST(ParseExpression, NestedFallbacksAreNotRedone) {
  // With two tries at each of 24 levels the innermost text would be read 2^24 times, about 16
  // million, so a repeated attempt would show as a test that hardly ends.
  std::string text = "/x";
  for (int i = 0; i < 24; ++i) text += " (.n(/b ";
  text += "(1 + 2)";
  for (int i = 0; i < 24; ++i) text += "))";
  // The first 23 characters are exactly "parse error: expected a"; which expectation is reported
  // at this depth is left open.
  EXPECT_EQ(query(text).substr(0, 23), "parse error: expected a");
  std::string body;
  // The counterpart that succeeds: 30 levels whose inner "1 + 2" is no path, so the fallback must
  // be taken and the outer group must still be read as navigation.
  for (int i = 0; i < 30; ++i) body += "(.p(";
  body += "1 + 2";
  for (int i = 0; i < 30; ++i) body += ")/a)";
  std::string parsed = query("/x " + body);
  EXPECT_EQ(parsed.substr(0, 19), "hop(/,name:x) group") << parsed;
}

}  // namespace
}  // namespace druvo
