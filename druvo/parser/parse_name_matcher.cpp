/*
 * Picks a NameMatcher for the current token, testing the token's kind before its text, and returns
 * an error for a regex that does not compile or a missing name.
 */
#include "druvo/parser/parse_name_matcher.hpp"

#include <string>

namespace druvo {

std::expected<NameMatcher, QueryError> parse_name_matcher(Parser& parser) {
  const Token* token = parser.current();
  if (token != nullptr && token->kind == TokenKind::Lt) return NameMatcher::Any{};
  if (token != nullptr && token->kind == TokenKind::Regex) {
    auto compiled = platform::regex::Regex::compile(token->pattern);
    if (!compiled) {
      return fail("bad regex '~(" + token->pattern + ")': " + compiled.error().message);
    }
    parser.advance();
    return NameMatcher::Regex{std::move(*compiled)};
  }
  if (token == nullptr || token->kind != TokenKind::Name) {
    return fail("a navigation operator must be followed by a name");
  }
  // The token is still read after the advance, so its storage must stay in place. Testing quoted
  // first makes a quoted "." or "*" an exact name.
  parser.advance();
  if (token->quoted) return NameMatcher::Name{token->text};
  if (token->text == "." && parser.pattern_depth > 0) return NameMatcher::Dot{};
  if (token->text == "*") return NameMatcher::Any{};
  // Only "*" is special in a glob, so every text is a valid one.
  if (token->text.find('*') != std::string::npos) return NameMatcher::Glob{token->text};
  return NameMatcher::Name{token->text};
}

}  // namespace druvo
