#include "druvo/parser/pipe_fragment.hpp"

namespace druvo {

namespace {

QueryError not_built() {
  return QueryError::unsupported("fragment references are not implemented yet");
}

}  // namespace

std::expected<void, QueryError> invoke_fragment_in_pipe(Parser& /*parser*/,
                                                        std::string_view /*pipe*/,
                                                        std::vector<Stage>& /*stages*/) {
  return std::unexpected(not_built());
}

std::expected<void, QueryError> check_expression_pipe_splice(Parser& /*parser*/,
                                                             std::string_view /*pipe*/,
                                                             std::vector<Stage>& /*stages*/) {
  return std::unexpected(not_built());
}

std::expected<Expr, QueryError> fragment_operand(Parser& /*parser*/) {
  return std::unexpected(not_built());
}

}  // namespace druvo
