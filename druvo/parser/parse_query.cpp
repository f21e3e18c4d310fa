/*
 * Turns the tokens of a whole query into a checked tree. Definitions come first because they fill
 * the parser's fragment table, then the joined expression is read, and the join rules run last on
 * the finished tree.
 */
#include "druvo/parser/parse_query.hpp"

#include "druvo/lexer/debug_token.hpp"
#include "druvo/parser/join_rules.hpp"
#include "druvo/parser/joined_expression.hpp"
#include "druvo/parser/parse_definition.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

std::expected<void, QueryError> parse_definitions(Parser& parser) {
  // The "&" is looked for one token ahead, so a query that merely begins with the word "def" or
  // "macro" is left untouched for the expression parser.
  while (parser.peek_is(1, TokenKind::Amp)) {
    std::expected<void, QueryError> defined;
    if (parser.at_word("def")) {
      defined = parse_fragment_def(parser);
    } else if (parser.at_word("macro")) {
      defined = parse_macro_def(parser);
    } else {
      break;
    }
    if (!defined) return defined;
  }
  return {};
}

std::expected<Query, QueryError> parse_top_level(Parser& parser) {
  if (parser.tokens.empty()) return fail("empty query");
  KIV_TRY_VOID(parse_definitions(parser));
  auto query = parse_joined_expression(parser);
  if (!query) return query;
  // Sub-parsers stop at a token they do not know and leave it to their caller; this is the last
  // caller, so a leftover token becomes an error here.
  if (const Token* trailing = parser.current()) {
    return fail("unexpected trailing input at token " + debug_token(*trailing));
  }
  KIV_TRY_VOID(check_join_rules(*query));
  return query;
}

std::expected<Query, QueryError> parse_query(std::span<const Token> tokens,
                                             std::vector<Fragment> fragments,
                                             const MacroRunner& macros) {
  Parser parser(tokens, std::move(fragments), macros);
  return parse_top_level(parser);
}

}  // namespace druvo
