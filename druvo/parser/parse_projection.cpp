/*
 * Maps the projection operator at the cursor to its node and takes the key glued behind it. A
 * missing key is legal after "::" and fails after the two metadata operators.
 */
#include "druvo/parser/parse_projection.hpp"

#include <string>

namespace druvo {

namespace {

std::optional<std::string> take_key(Parser& parser) {
  const Token* token = parser.current();
  if (token == nullptr || token->kind != TokenKind::Name || !token->glued) return std::nullopt;
  // An unquoted word operator stays unconsumed, so in «/x::or» the "or" is left to the caller;
  // quoting it makes it a key.
  if (!token->quoted && (token->text == "or" || token->text == "and" || token->text == "not")) {
    return std::nullopt;
  }
  parser.advance();
  // The pointer still refers to the key, since advancing moves the position and leaves the tokens
  // alone.
  return token->text;
}

}  // namespace

std::expected<std::optional<Projection>, QueryError> parse_projection(Parser& parser) {
  if (parser.at(TokenKind::ColonColon)) {
    parser.advance();
    return Projection::Property{take_key(parser)};
  }
  if (parser.at(TokenKind::ColonColonColon)) {
    parser.advance();
    std::optional<std::string> key = take_key(parser);
    if (!key) return fail("core metadata \":::\" needs a key");
    return Projection::Core{std::move(*key)};
  }
  if (parser.at(TokenKind::SemiSemiSemi)) {
    parser.advance();
    std::optional<std::string> key = take_key(parser);
    if (!key) return fail("adapter metadata \"::::\" needs a key");
    return Projection::Adapter{std::move(*key)};
  }
  return std::nullopt;
}

}  // namespace druvo
