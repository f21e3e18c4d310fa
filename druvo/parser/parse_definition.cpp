#include "druvo/parser/parse_definition.hpp"

namespace druvo {

std::expected<void, QueryError> parse_fragment_def(Parser& /*parser*/) {
  return std::unexpected(QueryError::unsupported("fragment definitions are not implemented yet"));
}

std::expected<void, QueryError> parse_macro_def(Parser& /*parser*/) {
  return std::unexpected(QueryError::unsupported("macro definitions are not implemented yet"));
}

}  // namespace druvo
