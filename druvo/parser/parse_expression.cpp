#include "druvo/parser/parse_expression.hpp"

namespace druvo {

std::expected<Expr, QueryError> parse_additive(Parser& /*parser*/) {
  return std::unexpected(QueryError::unsupported("value expressions are not implemented yet"));
}

std::expected<Cond, QueryError> parse_condition(Parser& /*parser*/) {
  return std::unexpected(QueryError::unsupported("value expressions are not implemented yet"));
}

}  // namespace druvo
