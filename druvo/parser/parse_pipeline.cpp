#include "druvo/parser/parse_pipeline.hpp"

namespace druvo {

std::expected<void, QueryError> parse_pipeline(Parser& parser, std::vector<Stage>& /*stages*/,
                                               bool /*value_mode*/) {
  bool pipe = parser.at(TokenKind::Pipe) || parser.at(TokenKind::At) ||
              (parser.at(TokenKind::Dollar) && parser.peek_is(1, TokenKind::Pipe));
  if (pipe) {
    return std::unexpected(QueryError::unsupported("pipeline stages are not implemented yet"));
  }
  return {};
}

}  // namespace druvo
