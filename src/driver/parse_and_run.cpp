#include "src/driver/parse_and_run.hpp"

#include "druvo/exec/refuse_sh.hpp"
#include "druvo/exec/run_evaluation.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "platform/expected/propagate.hpp"

namespace kiv {

std::expected<druvo::QueryResult, druvo::QueryError> parse_and_run(std::string_view expr,
                                                                   const QueryEnv& env) {
  auto tokens = KIV_TRY(druvo::tokenize(expr));
  auto query = KIV_TRY(druvo::parse_with_macros(tokens, {}, &env));
  KIV_TRY_VOID(druvo::refuse_sh(query));
  // An evaluation that cannot answer exactly fails like the query text would.
  return druvo::evaluate_query(query, env);
}

}  // namespace kiv
