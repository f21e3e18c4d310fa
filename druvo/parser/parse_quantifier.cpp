/*
 * Reads the optional suffixes that repeat a hop or group and that set its reach. Both functions
 * leave the cursor alone when their suffix is absent, so callers may try them without a
 * checkpoint.
 */
#include "druvo/parser/parse_quantifier.hpp"

#include <string>

namespace druvo {

std::expected<std::optional<Quantifier>, QueryError> parse_quantifier(Parser& parser) {
  const Token* token = parser.current();
  if (token == nullptr) return std::nullopt;
  if (token->kind == TokenKind::Quant) {
    // Equal bounds pass: {2,2} is accepted and {3,1} fails. An absent maximum is unbounded and has
    // nothing to compare.
    if (token->max && *token->max < token->min) {
      return fail("quantifier {" + std::to_string(token->min) + "," + std::to_string(*token->max) +
                  "} has max below min");
    }
    Quantifier quantifier{token->min, token->max};
    parser.advance();
    return quantifier;
  }
  // Without the glue test a free-standing "*" or "+" would be taken as repetition too.
  if (token->kind == TokenKind::Name && !token->quoted && token->glued &&
      (token->text == "*" || token->text == "+")) {
    Quantifier quantifier{token->text == "*" ? 0u : 1u, std::nullopt};
    parser.advance();
    return quantifier;
  }
  return std::nullopt;
}

Reach parse_reach(Parser& parser) {
  if (parser.at(TokenKind::Question)) {
    parser.advance();
    return Reach::Question;
  }
  if (parser.at(TokenKind::Bang)) {
    parser.advance();
    return Reach::Bang;
  }
  return Reach::None;
}

}  // namespace druvo
