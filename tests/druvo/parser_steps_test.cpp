/*
 * Checks how navigation steps are read, by dumping the parsed syntax to a compact text and
 * comparing it with tables. Most cases go through the full parse of a query and look at its first
 * branch or at its error. Others build a Parser directly and call parse_step or read_branch,
 * because they need to set a counter beforehand or see where the cursor stopped. The rest cover
 * the nesting limit, the nesting counters after a successful step and the copying of a parsed
 * query.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/parser/parse_step.hpp"
#include "druvo/parser/read_branch.hpp"
#include "syntax_dump.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

using testing::dump_branch;
using testing::dump_step;

// A text that fails to lex records a test failure and yields an empty vector, so the caller
// carries on without reading a missing value.
std::vector<Token> lex(const std::string& text) {
  auto tokens = tokenize(text);
  EXPECT_TRUE(tokens.has_value()) << text;
  return tokens.value_or(std::vector<Token>{});
}

// The token vector is local, so callers read the returned query after its tokens are gone.
std::expected<Query, QueryError> parse(const std::string& text) {
  std::vector<Token> tokens = lex(text);
  return parse_with_macros(tokens, {}, nullptr);
}

// The first branch of the parsed query in its dumped form, or the error's display.
std::string parsed_branch(const std::string& text) {
  auto query = parse(text);
  if (!query) return display_query_error(query.error());
  // A query without branches would make at(0) throw, which fails the test instead of reading out
  // of bounds.
  return dump_branch(query->branches.at(0));
}

struct TreeCase {
  const char* text;
  const char* tree;
};

TEST(ParseSteps, BuildsEachFormOfStep) {
  // The dump shows the meaning and not the spelling. A quantifier wraps its hop in a group with
  // both bounds: "{2}" becomes {2,2}, "*" becomes {0,} and "+" becomes {1,}, where a missing
  // second number means no maximum. In "/(a|~(b)|.)" the operator is copied to each alternative,
  // giving three one-hop alternatives. ";;;" dumps the same as "::::", and "+2" in a range loses
  // its sign.
  const TreeCase cases[] = {
      {"/a", "hop(/,name:a)"},
      {"/.x", "hop(/,name:.x)"},
      {"/a .x", "hop(/,name:a) mark(x)"},
      {"/a .5a", "hop(/,name:a) mark(5a)"},
      {"/a .", "hop(/,name:a) mark()"},
      {"^ /'*.md'", "^ hop(/,name:*.md)"},
      {"/*", "hop(/,any:*)"},
      {"/*.md", "hop(/,glob:*.md)"},
      {"/~(^a.*)", "hop(/,regex:^a.*)"},
      {"//?a \\\\!b", "hop(//?,name:a) hop(\\\\!,name:b)"},
      {"/a >>!b <<? c >d <e",
       "hop(/,name:a) hop(>>!,name:b) hop(<<?,name:c) hop(>,name:d) "
       "hop(<,name:e)"},
      {"/a ->link <-back --both \\ x",
       "hop(/,name:a) hop(->,name:link) hop(<-,name:back) "
       "hop(--,name:both) hop(\\,name:x)"},
      {"/a$", "hop(/,name:a,leaf)"},
      {"/a[-1][1..][..][-3..+2]", "hop(/,name:a,preds=[#-1][1..][..][-3..2])"},
      {"/a<b>", "hop(/,name:a,traits=[b])"},
      {"/a<b>[2]$", "hop(/,name:a,traits=[b],preds=[#2],leaf)"},
      {"/<jot><!frozen>", "hop(/,any:*,traits=[jot][!frozen])"},
      {"/a<b", "hop(/,name:a) hop(<,name:b)"},
      {"::rel-->Kind", "hop(-->,any:*,rel=rel,hint=Kind)"},
      {"/a ::rel<-- /b", "hop(/,name:a) hop(<--,any:*,rel=rel) hop(/,name:b)"},
      // Quantified hops.
      {"/{2}", "group{2,2}(hop(/,dot:.))"},
      {"\\{1,3}?", "group{1,3}(hop(\\,dot:.))?"},
      {"//a{2,}", "group{2,}(hop(//,name:a))"},
      {"->x<t>{0,2}!", "group{0,2}(hop(->,name:x,traits=[t]))!"},
      // Path-pattern groups.
      {"/(a|~(b)|.)", "group{1,1}(hop(/,name:a) | hop(/,regex:b) | hop(/,dot:.))"},
      {"(/a|/b)*", "group{0,}(hop(/,name:a) | hop(/,name:b))"},
      {"(/a|/b)+!", "group{1,}(hop(/,name:a) | hop(/,name:b))!"},
      {"(/a/b|(//c){2}){1,4}",
       "group{1,4}(hop(/,name:a) hop(/,name:b) | "
       "group{2,2}(hop(//,name:c)))"},
      {"(/a .n(/b) /c)", "group{1,1}(hop(/,name:a) push(n,{hop(/,name:b)}) hop(/,name:c))"},
      {"(.(/b || ^)/c)", "group{1,1}(push(,{hop(/,name:b)}{^ }) hop(/,name:c))"},
      // Projections.
      {"/x::prop", "hop(/,name:x) ::prop"},
      {"/x::", "hop(/,name:x) ::"},
      {"/x::'or'", "hop(/,name:x) ::or"},
      {"/x:::created", "hop(/,name:x) :::created"},
      {"/x::::origin", "hop(/,name:x) ::::origin"},
      {"/x;;;origin", "hop(/,name:x) ::::origin"},
      {"::size", " ::size"},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsed_branch(c.text), c.tree);
  }
}

// Holds a whole QueryError, so the kind of error is compared along with its message.
struct ErrorCase {
  const char* text;
  QueryError error;
};

TEST(ParseSteps, FailsWithTheStepMessages) {
  // Starts with the quote that closes the offending token: the case for "..x" puts the token
  // between "before '" and this tail.
  const std::string before_name =
      "' (queries are root-anchored; start with '/', or open with an expression head: '= "
      "expr')";
  // Bad bounds are caught while parsing: {3,2} has its maximum below its minimum, and
  // -9223372036854775809 is one less than a signed 64-bit integer can hold. A lone "(.n(/b)|/c)"
  // alternative shows that a push does not count as a hop, although "(/a .n(/b) /c)" may contain
  // one.
  const ErrorCase cases[] = {
      {".5", QueryError::parse("positions number themselves \u2014 a mark takes a word name "
                               "('.name') or none at all ('.'); recall a position with '(N)'")},
      {"/a ..x", QueryError::parse("expected a navigation operator before '..x" + before_name)},
      {"(/a|/b) *", QueryError::parse("expected a navigation operator before '*" + before_name)},
      {"/a ]", QueryError::parse("expected a navigation operator ('/', '//', '\\', \u2026)")},
      {"/", QueryError::parse("a navigation operator must be followed by a name")},
      {"/a/[1]", QueryError::parse("a navigation operator must be followed by a name")},
      {"//{2}", QueryError::parse("a quantifier attaches to a single-hop operator or a "
                                  "parenthesized group")},
      {">>{2}", QueryError::parse("a quantifier attaches to a single-hop operator or a "
                                  "parenthesized group")},
      {"/a{3,2}", QueryError::parse("quantifier {3,2} has max below min")},
      {"(/a){5,1}", QueryError::parse("quantifier {5,1} has max below min")},
      {"/a[99999999999999999999]",
       QueryError::parse("positional index [99999999999999999999] is out of range")},
      {"/a[-9223372036854775809]",
       QueryError::parse("positional index [-9223372036854775809] is out of range")},
      {"(/a)[1]", QueryError::parse("a group takes expression predicates only (positional "
                                    "selection has no order across repetition tiers)")},
      {"/{2}[1..]", QueryError::parse("a group takes expression predicates only (positional "
                                      "selection has no order across repetition tiers)")},
      {"/(a|/b)", QueryError::parse("the operator before '(' distributes over name "
                                    "alternatives; write the strict form '(/p|/div)'")},
      {"(/a|)", QueryError::parse("a path-pattern alternative needs at least one hop")},
      {"(.n(/b)|/c)", QueryError::parse("a path-pattern alternative needs at least one hop")},
      {"(.m)", QueryError::parse("a path-pattern alternative needs at least one hop")},
      {"(/a|/b", QueryError::parse("expected '|' or ')' in a path-pattern group")},
      {"(/a .n(/b /c)", QueryError::parse("expected '|' or ')' in a path-pattern group")},
      {"/x:::", QueryError::parse("core metadata \":::\" needs a key")},
      {"/x::: created", QueryError::parse("core metadata \":::\" needs a key")},
      {"/x::::or", QueryError::parse("adapter metadata \"::::\" needs a key")},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse(c.text);
    // The streamed dump is evaluated only if the expectation fails, which is exactly when parsed
    // holds a query to dump.
    EXPECT_FALSE(parsed.has_value()) << dump_branch(parsed->branches.at(0));
    // Calling error() on a result that holds a value is undefined, so an unexpected success moves
    // on to the next case.
    if (parsed.has_value()) continue;
    EXPECT_EQ(parsed.error(), c.error) << display_query_error(parsed.error());
  }
}

TEST(ParseSteps, RegexNameTestsCompileWhileParsing) {
  auto parsed = parse("/~(*a)");
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error().kind, QueryErrorKind::Parse);
  // The pattern starts with a repeat that has nothing to repeat. Just the fixed prefix is
  // compared, since the rest of the message is the reason given for the bad pattern; the size
  // check then makes sure that some reason follows.
  EXPECT_TRUE(parsed.error().message.starts_with("bad regex '~(*a)': ")) << parsed.error().message;
  EXPECT_GT(parsed.error().message.size(), std::string("bad regex '~(*a)': ").size());
}

// Keeps the tokens and the parser as members, so that a test can inspect the cursor after step()
// has returned.
class StepParser : public ::testing::Test {
 protected:
  // Each call replaces the tokens and then builds a new parser from them, so the cursor and
  // counters of an earlier case do not carry over.
  std::expected<Step, QueryError> step(const std::string& text) {
    tokens_ = lex(text);
    parser_.emplace(tokens_, std::vector<Fragment>{}, macros_without_data());
    return parse_step(*parser_);
  }
  // Needs an earlier call to step(); before that the optional is empty and must not be
  // dereferenced.
  Parser& parser() { return *parser_; }

 private:
  std::vector<Token> tokens_;
  std::optional<Parser> parser_;
};

TEST_F(StepParser, RefusesReverseResolutionInsidePredicatesOnly) {
  // The control case: at scope depth 0 the same reverse hop parses, so the refusal below comes
  // from the raised depth.
  ASSERT_TRUE(step("::rel<--Kind").has_value());
  for (const char* text : {"::rel-->Kind", "::rel<--Kind"}) {
    SCOPED_TRACE(text);
    std::vector<Token> tokens = lex(text);
    Parser inside(tokens, {}, macros_without_data());
    // Stands in for an enclosing predicate by raising the depth that parse_step looks at. The
    // guard has to stay in a named variable, as a temporary would drop the count again before the
    // step is parsed.
    ScopedCount scope = inside.raise_scope_depth();
    auto hop = parse_step(inside);
    // The forward arrow is the contrast: it still parses at the raised depth and gives its usual
    // hop.
    if (std::string(text).find("<--") == std::string::npos) {
      EXPECT_TRUE(hop.has_value()) << display_query_error(hop.error());
      if (!hop.has_value()) continue;
      EXPECT_EQ(dump_step(*hop), "hop(-->,any:*,rel=rel,hint=Kind)");
    } else {
      EXPECT_FALSE(hop.has_value());
      if (hop.has_value()) continue;
      EXPECT_EQ(hop.error(),
                QueryError::parse("reverse resolution '<--' is not allowed inside a predicate (it "
                                  "would scan the whole arbor per node); rewrite as a descending "
                                  "path or an incoming edge '<-'"));
    }
  }
}

TEST_F(StepParser, LeavesWhatBelongsToTheCaller) {
  struct Case {
    const char* text;
    const char* step;
    std::size_t pos;  // where the cursor stops
  };
  // Positions count tokens, not characters. "/a" is two tokens, so 2 means that the parser gave
  // back everything after the name, including a "<" it had to look beyond. "/a<b> <c>" is eight
  // tokens and all are taken, which shows that a space between filters does not end the step.
  const Case cases[] = {
      {"/a $ | x", "hop(/,name:a)", 1 + 1},  // "$|" is a map pipe
      {"/a<(b>", "hop(/,name:a)", 2},        // "<(b>" is no filter
      {"/a<b || c", "hop(/,name:a)", 2},     // no ">"
      {"/a<b>>c", "hop(/,name:a)", 2},       // ">>" is no ">"
      {"/a<b> <c>", "hop(/,name:a,traits=[b][c])", 8},
      {"/a *", "hop(/,name:a)", 2},  // a spaced "*" is no quantifier
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = step(c.text);
    EXPECT_TRUE(parsed.has_value()) << display_query_error(parsed.error());
    if (!parsed.has_value()) continue;
    EXPECT_EQ(dump_step(*parsed), c.step);
    EXPECT_EQ(parser().pos, c.pos);
  }
}

TEST(ReadBranchProjection, ASpacedKeyIsLeftToTheCaller) {
  std::vector<Token> tokens = lex("/x:: prop");
  Parser parser(tokens, {}, macros_without_data());
  auto branch = read_branch(parser, Branch{});
  ASSERT_TRUE(branch.has_value()) << display_query_error(branch.error());
  EXPECT_EQ(dump_branch(*branch), "hop(/,name:x) ::");
  // The tokens are "/", "x", "::" and "prop". Stopping at 3 means the projection was taken with an
  // empty key and the spaced word is still unread.
  EXPECT_EQ(parser.pos, 3u);
}

TEST(ParseSteps, CountersAreBackAfterAGroupAndAPredicate) {
  // One text that passes through a group, a positional predicate and a push, so each of these has
  // a chance to leave a counter raised. "/d" stays unread because a single step is parsed.
  std::vector<Token> tokens = lex("(/a[1] .n(/b)|/c)* /d");
  Parser parser(tokens, {}, macros_without_data());
  auto group = parse_step(parser);
  ASSERT_TRUE(group.has_value()) << display_query_error(group.error());
  EXPECT_EQ(parser.pattern_depth, 0u);
  EXPECT_EQ(parser.scope_depth, 0u);
  EXPECT_EQ(parser.push_depth, 0u);
  EXPECT_EQ(parser.depth, 0u);
  // The budget is checked besides the depth because nested parsers draw on it too, so a leak here
  // would shorten what later parts of the query may nest.
  EXPECT_EQ(parser.budget_used(), 0u);
  EXPECT_EQ(dump_step(*group),
            "group{0,}(hop(/,name:a,preds=[#1]) push(n,{hop(/,name:b)}) | hop(/,name:c))");
}

TEST(ParseSteps, NestedGroupsCountTowardTheNestingLimit) {
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "(";
    text += "/a";
    for (int i = 0; i < levels; ++i) text += ")";
    return text;
  };
  // Every group is a step, and so is the hop inside the innermost one.
  EXPECT_TRUE(parse(nested(63)).has_value());
  // 63 groups plus the innermost hop make exactly 64 levels and pass; one more group makes 65 and
  // is refused.
  auto deep = parse(nested(64));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error(), QueryError::parse("query nested more than 64 levels deep"));
  // The limit has to stop the descent early: recursing through 100000 parentheses before reporting
  // could exhaust the stack.
  auto very_deep = parse(nested(100000));
  ASSERT_FALSE(very_deep.has_value());
  EXPECT_EQ(very_deep.error(), QueryError::parse("query nested more than 64 levels deep"));
}

TEST(ParseSteps, CopiedGlobMatchersKeepTheirSource) {
  auto parsed = parse("/*.md");
  ASSERT_TRUE(parsed.has_value());
  // The glob text must survive the copy, since the dump prints it from the copied matcher.
  Query copy = *parsed;
  EXPECT_EQ(dump_branch(copy.branches.at(0)), "hop(/,glob:*.md)");
}

}  // namespace
}  // namespace druvo
