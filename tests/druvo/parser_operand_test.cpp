/*
 * Feeds short operand texts to parse_value_expr and compares a one-line dump of the tree with a
 * literal string. Each text goes through operand(), which lexes it, sets up a parser, and turns
 * success, a lexing error or a parsing error into one string. That shared result type lets
 * check_all run tables of trees and tables of messages alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "expr_dump.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

using testing::dump_expr;

struct Case {
  const char* text;
  std::string expected;  // the dumped tree, or the error's display
};

// The names in params are the ones '$name' may refer to. With the default empty list "$p" is
// refused, while passing {"p"} makes it param(p).
std::string operand(const std::string& text, std::vector<std::string> params = {}) {
  auto tokens = tokenize(text);
  if (!tokens) return display_query_error(tokens.error());
  Parser parser(*tokens, {}, macros_without_data());
  parser.params = std::move(params);
  auto tree = parse_value_expr(parser);
  if (!tree) return display_query_error(tree.error());
  std::string out = dump_expr(*tree);
  // parse_value_expr may stop before the end of the text without reporting an error, so leftovers
  // are made part of the result. For "2x(1)" it takes '2x' as a value and stops at the
  // parenthesis, giving "'2x' <left at token 1>"; without the suffix that would look like a
  // complete parse.
  if (!parser.at_end()) out += " <left at token " + std::to_string(parser.pos) + ">";
  return out;
}

void check_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // All rows share one EXPECT_EQ, so the trace is what names the failing text.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(operand(c.text), c.expected);
  }
}

// The dump puts a space after the anchor and another before a projection, which is why "^::name"
// shows two in a row. In "::rel-->" the name before the arrow becomes the hop's relation, not a
// projection.
TEST(ParseOperand, PathsAndProjections) {
  check_all({
      {"/a/b::x", "path(hop(/,name:a) hop(/,name:b) ::x)"},
      {"//a", "path(hop(//,name:a))"},
      {"->tag", "path(hop(->,name:tag))"},
      {"::name", "path( ::name)"},
      {":::id", "path( :::id)"},
      {"::", "path( ::)"},
      {"^/a", "path(^ hop(/,name:a))"},
      {"^::name", "path(^  ::name)"},
      {"(2)/a", "path((2) hop(/,name:a))"},
      {"::rel-->", "path(hop(-->,any:*,rel=rel))"},
  });
}

// Each '$' beyond the first wraps the operand in one more outer(...), so "$$$.name" gives two
// around recall(name). Numbers are compared by value: "$007" is capture 7, and "$.+2" equals
// "$.2".
TEST(ParseOperand, ScopeAndContextOperands) {
  check_all({
      {"$.", "recall(.)"},
      {"$.2", "recall(#2)"},
      {"$.+2", "recall(#2)"},
      {"$.name", "recall(name)"},
      {"$*", "context()"},
      {"$*2/a::b", "context(2 hop(/,name:a) ::b)"},
      {"$_", "topic"},
      {"$ord", "ordinal"},
      {"$ordinal", "ordinal"},
      {"$007", "capture(7)"},
      {"$-", "edge"},
      {"$-::label", "edge(::label)"},
      {"$$_", "outer(topic)"},
      {"$$$.name", "outer(outer(recall(name)))"},
      {"$$::x", "outer(path( ::x))"},
      {"$$/a", "outer(path(hop(/,name:a)))"},
      {"$$1", "outer(capture(1))"},
      {"@*", "capsae"},
      {"@*::name", "capsae(::name)"},
      {"@.", "recall(@.)"},
      {"@-", "edges"},
      {"@-::label", "edges(::label)"},
      {"~(^a)", "'^a'"},
  });
  // Stands outside the table because check_all passes no parameter names.
  EXPECT_EQ(operand("$p", {"p"}), "param(p)");
}

// The first argument becomes the piped value and the rest stay with the function: "round(::x, 2)"
// pipes the path into round 2. A number-led or quoted name does not start a call, so its
// parenthesis is left unread.
TEST(ParseOperand, CallOperandsRideTheirFirstArgument) {
  check_all({
      {"upper(::name)", "piped(path( ::name)|func(upper))"},
      {"round(::x, 2)", "piped(path( ::x)|func(round 2))"},
      {"round(3.5)", "piped(f:3.5|func(round))"},
      {"now()", "now"},
      {"2x(1)", "'2x' <left at token 1>"},
      {"'upper'(1)", "'upper' <left at token 1>"},
  });
}

TEST(ParseOperand, FailsWithTheOperandMessages) {
  // Messages are compared whole, so the runs of blanks inside them count too.
  const std::string blanks22(22, ' ');
  check_all({
      {")", "parse error: expected a value or path in a predicate, found Some(RParen)"},
      {"\\x", "parse error: expected a value or path in a predicate, found Some(Backslash)"},
      {"^)", "parse error: '^' in operand position starts a root-anchored path;" +
                 std::string(26, ' ') + "follow it with steps or a projection"},
      {"$*x", "parse error: bad context index '$*x'"},
      {"$0", "parse error: capture references are 1-based ('$1')"},
      {"$99999999999999999999", "parse error: bad capture reference '$99999999999999999999'"},
      {"$-:::id", "parse error: an edge carries plain properties only ($-::prop)"},
      {"$'x'", "parse error: expected '*N', '.name', '_', '-', or 'ord' after '$' in an operand"},
      {"$p", "parse error: expected '*N', '.name', '_', '-', or 'ord' after '$' in an operand"},
      {"$", "parse error: expected '*N', '.name', '_', '-', or 'ord' after '$' in an operand"},
      {"$$*1", "parse error: the context-history accessor '$$*' is reserved (unbuilt);" + blanks22 +
                   "'$$' steps a capsa-scope operand out one level" + blanks22 +
                   "($$.name, $$_, $$ord, $$::prop)"},
      {"$$-",
       "parse error: '$$' takes a capsa-scope operand ($$.name, $$_, $$ord, $$1, "
       "$$::prop)"},
      {"@x",
       "parse error: expected '-' (arrived edges), '.' (register), or '*' (the context) "
       "after '@' in an operand"},
      {"@",
       "parse error: expected '-' (arrived edges), '.' (register), or '*' (the context) "
       "after '@' in an operand"},
      {"@-:::id", "parse error: an edge carries plain properties only (@-::prop)"},
      {"now(1)", "parse error: now() takes no arguments (it is the invocation instant)"},
      {"upper()",
       "parse error: a call operand needs a first argument to ride as the topic "
       "('upper(x)' is '(x | upper)'); only now() is nullary"},
      {"upper(1..2)", "parse error: 'upper' takes no range argument ('window(a..b)' does)"},
      {"window(1..2)",
       "parse error: 'window(...)' as an operand cannot ride a range as its "
       "topic"},
      {"frob(1)", "not yet supported: pipeline function 'frob'"},
      {"&f", "parse error: unknown fragment '&f'"},
      {"`ls`",
       "parse error: expected a value or path in a predicate, found Some(Shell([Text(\"ls\")]))"},
  });
}

}  // namespace
}  // namespace druvo
