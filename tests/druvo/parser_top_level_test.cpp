/*
 * Covers the frame around the steps of a query: how branches are joined into unions and
 * correlations, where a branch ends, and which parenthesized openings count as anchors. The query
 * tests run the full parse and inspect the result or its message. The branch and anchor tests
 * drive a Parser by hand and check the cursor as well, because their callers depend on which
 * tokens are left over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/parser/anchor_lookahead.hpp"
#include "druvo/parser/read_branch.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

std::vector<Token> lex(const std::string& text) {
  auto tokens = tokenize(text);
  EXPECT_TRUE(tokens.has_value()) << text;
  return tokens.value_or(std::vector<Token>{});
}

std::expected<Query, QueryError> parse(const std::string& text) {
  std::vector<Token> tokens = lex(text);
  return parse_with_macros(tokens, {}, nullptr);
}

TEST(ParseQuery, FailsWithTheTopLevelMessages) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A missing branch is reported before leftover input: "^ <=> )" complains about the empty branch
  // after the join, while "^ )" has a complete branch and so complains about the parenthesis. That
  // message names the kind of token, not its text.
  const Case cases[] = {
      {"", "empty query"},
      {"^ )", "unexpected trailing input at token RParen"},
      {"^ <=> ^ ;", "unexpected trailing input at token Semi"},
      {"<=> ^", "a query branch needs at least one step or a projection"},
      {"^ <=> )", "a query branch needs at least one step or a projection"},
      {"^ || ;", "a query branch needs at least one step or a projection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse(c.text);
    EXPECT_FALSE(parsed.has_value());
    if (parsed.has_value()) continue;
    EXPECT_EQ(parsed.error(), QueryError::parse(c.message));
  }
}

TEST(ParseQuery, JoinsUnionsOfAnchoredBranches) {
  // Branches of an anchor alone are complete.
  auto parsed = parse("^ || (@) <=> (.) <=>? (@tag) || ^");
  ASSERT_TRUE(parsed.has_value()) << display_query_error(parsed.error());
  const Query& driver = *parsed;
  EXPECT_FALSE(driver.outer);
  // "||" binds to the query being read at that point. The one before the first join adds a second
  // branch to the driver, and the last one adds a second branch to the "<=>?" query. Joins are
  // kept in a flat list on the driver, so none of the joined queries has correlations of its own.
  ASSERT_EQ(driver.branches.size(), 2u);
  EXPECT_EQ(driver.branches[0].anchor, Anchor(Anchor::Root{}));
  EXPECT_EQ(driver.branches[1].anchor, Anchor(Anchor::MarksAll{}));
  ASSERT_EQ(driver.correlations.size(), 2u);
  EXPECT_FALSE(driver.correlations[0].outer);
  ASSERT_EQ(driver.correlations[0].branches.size(), 1u);
  EXPECT_EQ(driver.correlations[0].branches[0].anchor, Anchor(Anchor::MarkTop{}));
  EXPECT_TRUE(driver.correlations[1].outer);
  ASSERT_EQ(driver.correlations[1].branches.size(), 2u);
  EXPECT_EQ(driver.correlations[1].branches[0].anchor, Anchor(Anchor::MarksName{"tag"}));
  for (const Query& joined : driver.correlations) EXPECT_TRUE(joined.correlations.empty());
}

TEST(ReadBranch, StopsBeforeTheTokensThatEndABranch) {
  for (const char* text : {"^ |", "^ ||", "^ )", "^ @", "^ ;", "^ <=>", "^ $ |"}) {
    SCOPED_TRACE(text);
    std::vector<Token> tokens = lex(text);
    Parser parser(tokens, {}, macros_without_data());
    // Steps over "^" by hand, because the branch passed in already carries the root anchor. The
    // expected position of 1 therefore means that read_branch took nothing.
    parser.advance();
    auto branch = read_branch(parser, Branch{Anchor::Root{}, {}, std::nullopt});
    ASSERT_TRUE(branch.has_value()) << display_query_error(branch.error());
    EXPECT_EQ(parser.pos, 1u);
    EXPECT_TRUE(branch->steps.empty());
  }
}

TEST(ReadBranch, MapPipeEndsABranchOnlyOutsidePathPatterns) {
  std::vector<Token> tokens = lex("^ $ |");
  Parser parser(tokens, {}, macros_without_data());
  parser.advance();
  // With the pattern depth above zero, "$ |" is no longer taken for a map pipe, so the guard must
  // live until read_branch has run.
  ScopedCount in_pattern = parser.raise_pattern_depth();
  // The "$" is read as a step now (a leaf flag), which the step parser has to take.
  EXPECT_FALSE(read_branch(parser, Branch{Anchor::Root{}, {}, std::nullopt}).has_value());
}

TEST(ReadBranch, ABranchGivenItsProjectionIsComplete) {
  std::vector<Token> tokens = lex("/a");
  Parser parser(tokens, {}, macros_without_data());
  auto branch = read_branch(parser, Branch{Anchor::None{}, {}, Projection::Property{}});
  ASSERT_TRUE(branch.has_value());
  // "/a" would be a valid step, so an unmoved cursor shows that the projection alone stopped the
  // reading.
  EXPECT_EQ(parser.pos, 0u);
}

// The token count covers the anchor without what follows: "(@name)/x" gives 4, for the two
// parentheses, "@" and the name. It stays 0 where no anchor is expected.
struct AnchorCase {
  const char* text;
  std::optional<Anchor> anchor;
  std::size_t tokens = 0;
};

TEST(AnchorLookahead, MatchesWholeTokenSequencesOnly) {
  // "(@)" and "(.)" are anchors by themselves, but a name or number needs a navigation operator or
  // projection directly after it, so "(name)" and "(name) x" do not match. Indexes start at 1 and
  // end at 18446744073709551615, the largest unsigned 64-bit value; one more is no match instead
  // of wrapping round to 0.
  const AnchorCase cases[] = {
      {"(@)", Anchor::MarksAll{}, 3},
      {"(@name)/x", Anchor::MarksName{"name"}, 4},
      {"(@9)", std::nullopt},
      {"(.)", Anchor::MarkTop{}, 3},
      {"(name)/x", Anchor::Mark{"name"}, 3},
      {"(name)::key", Anchor::Mark{"name"}, 3},
      {"(name):::key", Anchor::Mark{"name"}, 3},
      {"(name)::::key", Anchor::Mark{"name"}, 3},
      {"(name)->x", Anchor::Mark{"name"}, 3},
      {"(name)\\\\x", Anchor::Mark{"name"}, 3},
      {"(\u00e9t\u00e9)//x", Anchor::Mark{"\u00e9t\u00e9"}, 3},
      {"(_n)<-x", Anchor::Mark{"_n"}, 3},
      {"(2)/x", Anchor::MarkIndex{2}, 3},
      {"(18446744073709551615)/x", Anchor::MarkIndex{18446744073709551615u}, 3},
      {"(18446744073709551616)/x", std::nullopt},
      {"(0)/x", std::nullopt},
      {"(name)", std::nullopt},
      {"(name) x", std::nullopt},
      {"(name)>x", std::nullopt},
      {"('name')/x", std::nullopt},
      {"(9a)/x", std::nullopt},
      {"(/a)", std::nullopt},
      {"x", std::nullopt},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Token> tokens = lex(c.text);
    Parser parser(tokens, {}, macros_without_data());
    std::optional<AnchorMatch> match = match_anchor(parser);
    EXPECT_EQ(match.has_value(), c.anchor.has_value());
    if (match.has_value() != c.anchor.has_value()) continue;
    // Matching is a pure lookahead. take_anchor below finds the same anchor and moves past exactly
    // the tokens that the match counted.
    EXPECT_EQ(parser.pos, 0u);
    if (!match) continue;
    EXPECT_EQ(match->anchor, *c.anchor);
    EXPECT_EQ(match->token_count, c.tokens);
    std::optional<Anchor> taken = take_anchor(parser);
    EXPECT_EQ(taken, c.anchor);
    EXPECT_EQ(parser.pos, c.tokens);
  }
}

}  // namespace
}  // namespace druvo
