/*
 * Parses whole queries and compares the dumped stages, or the displayed error, with a literal
 * string. Every query starts at '/a', with or without a projection, so a row differs mainly in
 * what follows the pipe. Since a whole query is parsed, leftover tokens are an error here and not
 * a suffix on the dump. The tables run through check_all; the substitution test calls query()
 * directly because one of its messages is checked only in part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parse_query.hpp"
#include "expr_dump.hpp"

namespace druvo {
namespace {

using testing::dump_query;

// The expected side is a std::string because most rows build it at run time from a shared prefix
// or message.
struct Case {
  const char* text;
  std::string expected;  // the dumped query, or the error's display
};

std::string query(const std::string& text) {
  return testing::parse_and_dump_query(text);
}

void check_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(query(c.text), c.expected);
  }
}

// The dump of '/a' that opens most expected strings. It must match the dumper's spelling exactly,
// as must kAName below, which repeats it.
const std::string kA = "hop(/,name:a)";
const std::string kAName = "hop(/,name:a) ::name";

// The kind of a stage depends on the pipe, on its contents and on what came before. "/a | /b"
// navigates, but "/a | /b::x + 1" is an expression, since it projects a value. Brackets filter
// after '|' and select by position after '@|', and '$|' wraps either one in map(...). A mark such
// as '.' or '.n' after a projection lets the next stage navigate again.
TEST(ParsePipeline, StagesByTheirSurfaceForm) {
  // A '.k(...)' stage is dumped as sub when it holds a path or projection and as xpush for other
  // expressions, such as "1 + 2" or "$_". Bare words among function arguments become strings, so
  // "n" in record(...) is dumped as 'n'.
  check_all({
      {"/a | upper | trim", kA + " | func(upper) | func(trim)"},
      {"/a::name | . | /b", kAName + " | push() | nav(hop(/,name:b))"},
      {"/a::name | .n | /b", kAName + " | push(n) | nav(hop(/,name:b))"},
      {"/a | /b::x + 1", kA + " | expr(add(path(hop(/,name:b) ::x),1))"},
      {"/a | /b", kA + " | nav(hop(/,name:b))"},
      {"/a | ^/b", kA + " | nav(^ hop(/,name:b))"},
      {"/a | (/b|/c)", kA + " | nav(group{1,1}(hop(/,name:b) | hop(/,name:c)))"},
      {"/a | (1 + 2)", kA + " | expr(add(1,2))"},
      {"/a::x | (/b::y)", "hop(/,name:a) ::x | expr(path(hop(/,name:b) ::y))"},
      {"/a | ::name", kA + " | expr(path( ::name))"},
      {"/a::x | ::name", "hop(/,name:a) ::x | expr(path( ::name))"},
      {"/a | $_", kA + " | expr(topic)"},
      {"/a | 'x' + 1", kA + " | expr(add('x',1))"},
      {"/a | \"n${$_}\"", kA + " | expr(interp['n',topic])"},
      {"/a | [::x > 1]", kA + " | filter(cmp(path( ::x) > 1))"},
      {"/a @| [2]", kA + " | select[#2]"},
      {"/a @| [1..3]", kA + " | select[1..3]"},
      {"/a $| [2]", kA + " | map(select[#2])"},
      {"/a $| [::x]", kA + " | map(filter(test(path( ::x))))"},
      {"/a $| upper", kA + " | map(func(upper))"},
      {"/a @| sum", kA + " | agg(sum)"},
      {"/a | sum", kA + " | func(sum)"},
      {"/a @| window(1..3)", kA + " | agg(window 1..3)"},
      {"/a @| top(3, ::size)", kA + " | agg(top 3 path( ::size))"},
      {"/a::x | .3", "hop(/,name:a) ::x | push(3)"},
      {"/a | .k(/b/c)", kA + " | sub(k,{hop(/,name:b) hop(/,name:c)})"},
      {"/a | .k(::x)", kA + " | sub(k,{ ::x})"},
      {"/a | .k(1 + 2)", kA + " | xpush(k,add(1,2))"},
      {"/a | .k($_)", kA + " | xpush(k,topic)"},
      {"/a | ...", kA + " | spread"},
      {"/a | ...?", kA + " | spread?"},
      {"/a | @.", kA + " | recall(@.)"},
      {"/a | %.", kA + " | recall(%.)"},
      {"/a | %%.", kA + " | recall(%%.)"},
      {"/a | @-::label", kA + " | expr(edges(::label))"},
      {"/a | s/a+/b/gi", kA + " | func(s 'a+' 'b' 'gi')"},
      {"/a | upper()", kA + " | func(upper)"},
      {"/a | round(x..y)", kA + " | func(round 'x..y')"},
      {"/a | round(2, 'x')", kA + " | func(round 2 'x')"},
      {"/a | record(::size, n, 5)", kA + " | func(record path( ::size) 'n' 5)"},
  });
}

// Many rows are near twins of accepted ones, so they mark where a rule begins: "/a::x | .3" is a
// valid mark, but "/a | .3" is refused because nothing has been projected.
TEST(ParsePipeline, FailsWithThePipelineMessages) {
  // Expected once a projection has made a value the topic. A function in between does not lift the
  // rule, and neither does anchoring the path with '^'.
  const std::string scalar =
      "parse error: cannot navigate in scalar mode \u2014 the topic is live and a hop would drop "
      "it; file it first with '| .' (or '| .name') and navigation resumes. (Parenthesize the "
      "path for a value expression.)";
  // Shared by a plain path and one that opens with a parenthesis, which must be recognised as
  // navigation too.
  const std::string per_thread =
      "parse error: navigation is per-thread; write '| /path' ('@|' aggregates the whole context "
      "\u2014 hops don't take it)";
  // "/a | /b + 1" is taken as navigation because '/b' has no projection, so the error comes at
  // '+'. The two bracket rows mirror each other: a position needs '@|' and a condition needs '|'.
  // A name that exists only for the other pipe, like shift, gets a hint that an unknown one like
  // frob does not.
  check_all({
      {"/a::name | upper | /b", scalar},
      {"/a::x | ^/b", scalar},
      {"/a | /b + 1",
       "parse error: expected a navigation operator before '+' (queries are root-anchored; start "
       "with '/', or open with an expression head: '= expr')"},
      {"/a | [2]",
       "parse error: positional selection is whole-context; write '@| [n]' / '@| "
       "[a..b]' (a plain '| [cond]' filters per capsa)"},
      {"/a @| [::x > 1]",
       "parse error: a condition filters per capsa; write '| [cond]' ('@| "
       "[n]' selects positionally)"},
      {"/a | shift(1)", "not yet supported: pipeline function 'shift' ('shift' uses '@|')"},
      {"/a | frob", "not yet supported: pipeline function 'frob'"},
      {"/a @| frob", "not yet supported: aggregate function 'frob'"},
      {"/a | 42", "not yet supported: pipeline function '42'"},
      {"/a @| /b", per_thread},
      {"/a @| (name)/b", per_thread},
      {"/a @ sum", "parse error: expected '|' after '@' for aggregation"},
      {"/a | now()",
       "parse error: now() is a call operand (the invocation instant); it takes no "
       "topic \u2014 use it in expression position: [::date > now() - 12h]"},
      {"/a | now",
       "parse error: now() is a call operand (the invocation instant); it takes no "
       "topic \u2014 use it in expression position: [::date > now() - 12h]"},
      {"/a | .3",
       "parse error: positions number themselves \u2014 a mark takes a word name ('| "
       ".name') or none at all ('| .'); recall a position with '(N)'"},
      {"/a | .k(1 + 2", "parse error: expected ')' to close a subcontext"},
      {"/a | @x", "parse error: expected '.' after '@'"},
      {"/a | %x", "parse error: expected '.' after '@'"},
      {"/a | %%x", "parse error: expected '.' after '@'"},
      {"/a | upper(1..2)", "parse error: 'upper' takes no range argument ('window(a..b)' does)"},
      {"/a |", "parse error: expected a function name after '|'"},
      {"/a | upper(1", "parse error: expected ')' to close function arguments"},
      {"/a $| /b",
       "parse error: navigation doesn't ride the map pipe; '$|' transforms the "
       "elements of a list topic \u2014 write '| /path' as its own stage"},
      {"/a @| ungroup(1)", "parse error: 'ungroup' takes no arguments"},
      {"/a | &f", "parse error: unknown fragment '&f'"},
      {"/a @| &f", "parse error: unknown fragment '&f'"},
      {"/a | upper $ x", "parse error: unexpected trailing input at token Dollar"},
  });
}

TEST(ParsePipeline, SubstitutionPatternsAreCheckedWithTheirModifiers) {
  // The group opened in "(a" is never closed, so the pattern cannot compile.
  std::string bad = query("/a | s/(a/b/");
  EXPECT_TRUE(bad.starts_with("parse error: bad substitution pattern: ")) << bad;
  // Only the prefix is fixed here, so the length check makes sure some detail follows it without
  // pinning the wording.
  EXPECT_GT(bad.size(), std::string("parse error: bad substitution pattern: ").size());
  // "(?i)" joins the pattern only for the check: the stage keeps the pattern as written.
  EXPECT_EQ(query("/a | s/x/y/i"), kA + " | func(s 'x' 'y' 'i')");
}

}  // namespace
}  // namespace druvo
