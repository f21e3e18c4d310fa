#include "druvo/parser/parse_projection.hpp"

namespace druvo {

std::expected<std::optional<Projection>, QueryError> parse_projection(Parser& parser) {
  if (parser.at(TokenKind::ColonColon) || parser.at(TokenKind::ColonColonColon) ||
      parser.at(TokenKind::SemiSemiSemi)) {
    return std::unexpected(QueryError::unsupported("projections are not implemented yet"));
  }
  return std::nullopt;
}

}  // namespace druvo
