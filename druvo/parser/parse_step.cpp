#include "druvo/parser/parse_step.hpp"

#include <string>

namespace druvo {

namespace {

bool begins_step(const Token& token) {
  switch (token.kind) {
    case TokenKind::Slash:
    case TokenKind::SlashSlash:
    case TokenKind::Backslash:
    case TokenKind::BackslashBackslash:
    case TokenKind::Gt:
    case TokenKind::Lt:
    case TokenKind::FollowingSiblings:
    case TokenKind::PrecedingSiblings:
    case TokenKind::ArrowOut:
    case TokenKind::ArrowIn:
    case TokenKind::DashDash:
    case TokenKind::LParen:
    case TokenKind::ColonColon:
      return true;
    case TokenKind::Name:
      return !token.quoted && token.text.starts_with('.');
    default:
      return false;
  }
}

}  // namespace

std::expected<Step, QueryError> parse_step(Parser& parser) {
  const Token* token = parser.current();
  if (token != nullptr && begins_step(*token)) {
    return std::unexpected(QueryError::unsupported("navigation steps are not implemented yet"));
  }
  if (token != nullptr && token->kind == TokenKind::Name) {
    return std::unexpected(QueryError::parse(
        "expected a navigation operator before '" + token->text +
        "' (queries are root-anchored; start with '/', or open with an expression head: '= "
        "expr')"));
  }
  return std::unexpected(
      QueryError::parse("expected a navigation operator ('/', '//', '\\', \u2026)"));
}

}  // namespace druvo
