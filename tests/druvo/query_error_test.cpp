/*
 * Pins the exact text that the lexer's error and token helpers produce, since the tests compare
 * whole strings and a changed prefix or bracket fails them.
 */
#include <gtest/gtest.h>

#include "druvo/lexer/debug_token.hpp"
#include "druvo/lexer/query_error.hpp"

namespace {

TEST(QueryError, DisplaysKindPrefixAndMessage) {
  EXPECT_EQ(druvo::display_query_error(druvo::QueryError::lex("x")), "lex error: x");
  EXPECT_EQ(druvo::display_query_error(druvo::QueryError::parse("x")), "parse error: x");
  // This kind's prefix is "not yet supported" and, unlike the other two, has no "error" in it.
  EXPECT_EQ(druvo::display_query_error(druvo::QueryError::unsupported(
                "the sh(...) stage runs external commands; pass --allow-shell")),
            "not yet supported: the sh(...) stage runs external commands; pass --allow-shell");
  EXPECT_EQ(druvo::QueryError::parse("x").kind, druvo::QueryError::Parse);
}

TEST(DebugToken, WrapsTheCurrentTokenOrNone) {
  const druvo::Token close = druvo::Token::make(druvo::Token::RParen);
  EXPECT_EQ(druvo::debug_optional_token(&close), "Some(RParen)");
  EXPECT_EQ(druvo::debug_optional_token(nullptr), "None");
  // An empty shell token still prints its list, as [].
  const druvo::Token shell = druvo::Token::make_shell({});
  EXPECT_EQ(druvo::debug_optional_token(&shell), "Some(Shell([]))");
}

}  // namespace
