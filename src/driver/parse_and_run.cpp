#include "src/driver/parse_and_run.hpp"

#include "druvo/exec/refuse_sh.hpp"
#include "druvo/exec/run_evaluation.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"

namespace kiv {

std::expected<druvo::QueryResult, druvo::QueryError> parse_and_run(std::string_view expr,
                                                                   const QueryEnv& env) {
  auto tokens = druvo::tokenize(expr);
  if (!tokens) return std::unexpected(std::move(tokens.error()));
  auto query = druvo::parse_with_macros(*tokens, {}, &env);
  if (!query) return std::unexpected(std::move(query.error()));
  if (auto refused = druvo::refuse_sh(*query); !refused) {
    return std::unexpected(std::move(refused.error()));
  }
  // An evaluation that cannot answer exactly fails like the query text would.
  return druvo::evaluate_query(*query, env);
}

}  // namespace kiv
