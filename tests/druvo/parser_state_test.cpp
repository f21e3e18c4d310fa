#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parser.hpp"
#include "test_macros.hpp"

namespace druvo {
namespace {

std::vector<Token> lex(const std::string& text) {
  auto tokens = tokenize(text);
  EXPECT_TRUE(tokens.has_value()) << text;
  return tokens.value_or(std::vector<Token>{});
}

TEST(ParserExpect, ConsumesOnlyAnEqualToken) {
  std::vector<Token> tokens = lex("] name >>?");
  Parser parser(tokens, {}, macros_without_data());

  auto missing = parser.expect(TokenKind::RParen, "')' to close a group");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), QueryError::parse("expected ')' to close a group"));
  EXPECT_EQ(parser.pos, 0u);

  EXPECT_TRUE(parser.expect(TokenKind::RBracket, "']'").has_value());
  // A name must match in text and in both flags.
  EXPECT_FALSE(parser.expect(Token::make_name("name", false, true), "a name").has_value());
  EXPECT_FALSE(parser.expect(Token::make_name("other", false, false), "a name").has_value());
  EXPECT_TRUE(parser.expect(Token::make_name("name", false, false), "a name").has_value());
  // The mode of a sibling run is part of the token.
  EXPECT_FALSE(
      parser.expect(Token::make_siblings(TokenKind::FollowingSiblings, '!'), "'>>!'").has_value());
  EXPECT_TRUE(
      parser.expect(Token::make_siblings(TokenKind::FollowingSiblings, '?'), "'>>?'").has_value());

  auto at_end = parser.expect(TokenKind::Semi, "';' to end the definition");
  ASSERT_FALSE(at_end.has_value());
  EXPECT_EQ(at_end.error(), QueryError::parse("expected ';' to end the definition"));
}

TEST(ParserCursor, AnswersPastTheEnd) {
  std::vector<Token> tokens = lex("def &");
  Parser parser(tokens, {}, macros_without_data());
  EXPECT_TRUE(parser.at_word("def"));
  EXPECT_FALSE(parser.at_word("de"));
  EXPECT_TRUE(parser.peek_is(1, TokenKind::Amp));
  EXPECT_EQ(parser.peek(2), nullptr);
  parser.advance(2);
  EXPECT_TRUE(parser.at_end());
  EXPECT_EQ(parser.current(), nullptr);
  EXPECT_FALSE(parser.at(TokenKind::Amp));

  std::vector<Token> quoted = lex("'def'");
  EXPECT_FALSE(Parser(quoted, {}, macros_without_data()).at_word("def"));
}

// Opens nested levels on a parser until one is refused; the guards stay open in `open`.
std::optional<QueryError> nest_until_refused(Parser& parser, std::vector<NestingGuard>& open,
                                             std::size_t at_most) {
  for (std::size_t i = 0; i < at_most; ++i) {
    auto level = parser.enter_nested();
    if (!level) return level.error();
    open.push_back(std::move(*level));
  }
  return std::nullopt;
}

// Guards put back what they saw, so they close innermost first.
void close_all(std::vector<NestingGuard>& open) {
  while (!open.empty()) open.pop_back();
}

class NestingTest : public ::testing::Test {
 protected:
  ~NestingTest() override { close_all(open); }

  std::vector<Token> tokens = lex("/a");
  Parser parser{tokens, {}, macros_without_data()};
  std::vector<NestingGuard> open;
};

TEST_F(NestingTest, SixtyFourLevelsParseAndOneMoreFails) {
  EXPECT_EQ(nest_until_refused(parser, open, 64), std::nullopt);
  EXPECT_EQ(parser.depth, 64u);
  EXPECT_EQ(nest_until_refused(parser, open, 1),
            QueryError::parse("query nested more than 64 levels deep"));
  // A refused level leaves the counters as they were.
  EXPECT_EQ(parser.depth, 64u);
  EXPECT_EQ(parser.budget_used(), 64u);
  close_all(open);
  EXPECT_EQ(parser.depth, 0u);
  EXPECT_EQ(parser.budget_used(), 0u);
}

TEST_F(NestingTest, NestedParsersShareOneBudget) {
  // A hole inside a hole inside a hole ...: each parser counts its own depth from 0, but all
  // draw on the budget of the outermost parse.
  std::vector<Parser> parsers;
  parsers.reserve(5);
  parsers.push_back(parser.nested(tokens, {}, {}));
  for (int i = 0; i < 4; ++i) parsers.push_back(parsers.back().nested(tokens, {}, {}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(nest_until_refused(parsers[i], open, 64), std::nullopt) << "parser " << i;
  }
  EXPECT_EQ(parser.budget_used(), 256u);
  EXPECT_EQ(parsers[4].depth, 0u);
  EXPECT_EQ(nest_until_refused(parsers[4], open, 1),
            QueryError::parse("query nested more than 256 levels deep"));
  auto union_level = parsers[4].enter_budget();
  ASSERT_FALSE(union_level.has_value());
  EXPECT_EQ(union_level.error(), QueryError::parse("query nested more than 256 levels deep"));

  open.pop_back();
  EXPECT_EQ(nest_until_refused(parsers[4], open, 1), std::nullopt);
  EXPECT_EQ(parsers[4].depth, 1u);
  close_all(open);
  EXPECT_EQ(parser.budget_used(), 0u);
}

TEST_F(NestingTest, NestedParserStartsFresh) {
  parser.params = {"p"};
  parser.push_depth = 2;
  parser.pattern_depth = 1;
  std::vector<Token> hole = lex("x");
  Parser inner = parser.nested(hole, {}, parser.params);
  EXPECT_EQ(inner.tokens.size(), 1u);
  EXPECT_EQ(inner.pos, 0u);
  EXPECT_EQ(inner.params, std::vector<std::string>{"p"});
  EXPECT_EQ(inner.push_depth, 0u);
  EXPECT_EQ(inner.pattern_depth, 0u);
  EXPECT_EQ(inner.depth, 0u);
}

TEST_F(NestingTest, CountersComeBackOnBacktrackAndOnEveryExit) {
  parser.pattern_depth = 3;
  ParserCheckpoint before = parser.checkpoint();
  {
    auto level = parser.enter_nested();
    ASSERT_TRUE(level.has_value());
    PredicateScope predicate = parser.enter_predicate();
    EXPECT_EQ(parser.pattern_depth, 0u);
    EXPECT_EQ(parser.scope_depth, 1u);
    ScopedCount push = parser.raise_push_depth();
    parser.advance();
    // An attempt that failed here is backtracked: everything returns to the checkpoint even
    // while its guards are still open.
    parser.restore(before);
    EXPECT_EQ(parser.pos, 0u);
    EXPECT_EQ(parser.depth, 0u);
    EXPECT_EQ(parser.budget_used(), 0u);
    EXPECT_EQ(parser.pattern_depth, 3u);
    EXPECT_EQ(parser.push_depth, 0u);
  }
  // Closing the guards afterwards puts back what they saw, which is the same state.
  EXPECT_EQ(parser.depth, 0u);
  EXPECT_EQ(parser.budget_used(), 0u);
  EXPECT_EQ(parser.pattern_depth, 3u);
  EXPECT_EQ(parser.scope_depth, 0u);
  EXPECT_EQ(parser.push_depth, 0u);
}

}  // namespace
}  // namespace druvo
