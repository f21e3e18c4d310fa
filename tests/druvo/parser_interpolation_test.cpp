/*
 * Runs source text through the tokenizer and parser and compares the dumped tree, or the displayed
 * error, as one string. Because failures come back as text too, good and bad inputs share the same
 * table form. The cases cover holes in quoted and backquoted texts, how errors gain a prefix at
 * each hole, and the limits on nesting and on quoted length.
 */
#include <gtest/gtest.h>

#include "tests/druvo/small_stack.hpp"

#include <functional>
#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parse_query.hpp"
#include "expr_dump.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

using ::druvo::testing::on_small_stack;

using testing::dump_expr;
using testing::dump_query;

std::string value_expr(const std::string& text, std::vector<std::string> params = {}) {
  auto tokens = tokenize(text);
  if (!tokens) return display_query_error(tokens.error());
  Parser parser(*tokens, {}, macros_without_data());
  // The names must be set before parsing starts: "${$p}" gives param(p) when p is listed and a
  // parse error when it is not.
  parser.params = std::move(params);
  auto tree = parse_value_expr(parser);
  if (!tree) return display_query_error(tree.error());
  return dump_expr(*tree);
}

std::string query(const std::string& text) {
  return testing::parse_and_dump_query(text);
}

struct Case {
  const char* text;
  std::string expected;
};

TEST(ParseInterpolation, HolesBecomeExpressionSegments) {
  // Text and holes become segments in source order, and no empty text segment appears beside a
  // hole at either end. Parentheses turn a comparison or a pipeline into one value; the bare '::a
  // = 1' is refused in the next test.
  const Case cases[] = {
      {R"("n=${::n}")", "interp['n=',path( ::n)]"},
      {R"("${::a} and ${1 + 2}!")", "interp[path( ::a),' and ',add(1,2),'!']"},
      {R"("${(::a = 1)}")", "interp[parens(cmp(path( ::a) = 1))]"},
      {R"("${(::name | upper)}")", "interp[piped(path( ::name)|func(upper))]"},
      {R"("a${"b${$_}"}")", "interp['a',interp['b',topic]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(value_expr(c.text), c.expected);
  }
  EXPECT_EQ(value_expr(R"("${$p}")", {"p"}), "interp[param(p)]");
}

TEST(ParseInterpolation, HoleFailuresCarryTheHoleText) {
  // Each enclosing hole adds its own "in '${...}'" prefix, so the nested case names the outer hole
  // first and the inner one second.
  const Case cases[] = {
      {R"("${1 +}")",
       "parse error: in '${1 +}': parse error: expected a value or path in a predicate, found "
       "None"},
      {R"("${::a = 1}")",
       "parse error: in '${::a = 1}': an interpolation hole holds one value expression"},
      {R"("${a => b}")",
       "parse error: in '${a => b}': not yet supported: the pattern-search operator '=>' is not "
       "implemented yet"},
      {R"("${$p}")",
       "parse error: in '${$p}': parse error: expected '*N', '.name', '_', '-', or "
       "'ord' after '$' in an operand"},
      {R"("x${"y${)}"}")",
       "parse error: in '${\"y${)}\"}': parse error: in '${)}': parse error: expected a value or "
       "path in a predicate, found Some(RParen)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(value_expr(c.text), c.expected);
  }
  // A failure in the tokenizer gets the same prefix, with the inner text still marked as a lex
  // error.
  EXPECT_EQ(value_expr(R"("${a ~ b}")"),
            "parse error: in '${a ~ b}': lex error: '~' must introduce a regex '~(...)' or a "
            "resolution '-->'");
}

TEST(ParseInterpolation, EachHoleCountsItsNestingAfresh) {
  auto hole = [](int groups) {
    return "/a[::x = \"${" + std::string(groups, '(') + "x" + std::string(groups, ')') + "}\"]";
  };
  // The limit falls between 31 and 32 groups, even though the string itself already sits inside a
  // predicate.
  EXPECT_EQ(query(hole(31)), "hop(/,name:a,preds=[cond])");
  std::string deep = query(hole(32));
  EXPECT_TRUE(deep.ends_with("}': parse error: query nested more than 64 levels deep")) << deep;
}

TEST(ParseInterpolation, BackquotedTextsAreShStages) {
  EXPECT_EQ(query("/a | `ls`"), "hop(/,name:a) | func(sh 'ls')");
  EXPECT_EQ(query("/a | `echo ${::name}`"),
            "hop(/,name:a) | func(sh interp['echo ',path( ::name)])");
  // An empty command dumps as an interpolation with no segments, unlike the plain text of `ls`.
  EXPECT_EQ(query("/a | ``"), "hop(/,name:a) | func(sh interp[])");
  EXPECT_EQ(query("/a | `${)}`"),
            "parse error: in '${)}': parse error: expected a value or path in a predicate, found "
            "Some(RParen)");
  EXPECT_EQ(
      query("/a[`ls`]"),
      "parse error: expected a value or path in a predicate, found Some(Shell([Text(\"ls\")]))");
}

TEST(ParseInterpolation, LongHoleTextsAreQuotedShort) {
  // The two-byte character would fill bytes 1024 and 1025. Cutting at 1024 would split it, so the
  // quote stops after the 1023 letters and an ellipsis follows.
  std::string hole = std::string(1023, 'a') + "\u00e9 +";  // "é" straddles the 1024th byte
  std::string error = value_expr("\"${" + hole + "}\"");
  EXPECT_EQ(error,
            "parse error: in '${" + std::string(1023, 'a') +
                "\u2026}': parse error: expected a value or path in a predicate, found None");
}

TEST(ParseInterpolation, DeeplyNestedHolesFailWithinTheBudget) {
  // About 200 KB: holes inside strings inside holes, 40,000 deep.
  const int levels = 40000;
  std::string text = "= ";
  for (int i = 0; i < levels; ++i) text += "\"${";
  text += "x";
  for (int i = 0; i < levels; ++i) text += "}\"";
  // Each level adds three characters in front and two behind, so the text has 2 + 5 * 40,000 + 1 =
  // 200,003 bytes.
  ASSERT_GE(text.size(), 200000u);
  std::string result;
  // The small stack makes the test sensitive to recursion that follows the input depth instead of
  // stopping at the limit.
  on_small_stack([&] { result = query(text); });
  EXPECT_TRUE(result.starts_with("parse error: in '${")) << result.substr(0, 200);
  EXPECT_TRUE(result.ends_with("query nested more than 256 levels deep")) << result.substr(0, 200);
  // Shortened quotes keep the error small: 256 prefixes with 1024 bytes of hole text each come to
  // 256 KiB. Quoting the holes in full at every level would pass the bound many times over.
  EXPECT_LT(result.size(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace druvo
