#include "druvo/parser/splice_fragment.hpp"

namespace druvo {

std::expected<void, QueryError> invoke_fragment_at_branch_head(Parser& /*parser*/,
                                                               Query& /*union_query*/) {
  return std::unexpected(QueryError::unsupported("fragment references are not implemented yet"));
}

std::expected<std::optional<Projection>, QueryError> splice_fragment_mid_path(
    Parser& /*parser*/, std::vector<Step>& /*steps*/, bool /*in_group_alternative*/) {
  return std::unexpected(QueryError::unsupported("fragment references are not implemented yet"));
}

}  // namespace druvo
