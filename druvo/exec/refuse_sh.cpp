/*
 * Turns the yes or no of query_uses_sh into an error that callers can pass on.
 */
#include "druvo/exec/refuse_sh.hpp"

#include <string>

#include "druvo/exec/query_uses_sh.hpp"

namespace druvo {

std::expected<void, QueryError> refuse_sh(const Query& query) {
  if (query_uses_sh(query)) {
    return std::unexpected(QueryError::unsupported(std::string(kShRefusal)));
  }
  return {};
}

}  // namespace druvo
