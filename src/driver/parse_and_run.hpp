#pragma once
// The query-language half of one call: tokenize, parse with the vault in reach of data-aware
// macros, refuse the sh(...) stage, evaluate.

#include <expected>
#include <string_view>

#include "druvo/exec/query_result.hpp"
#include "druvo/lexer/query_error.hpp"
#include "src/arbor/query_env.hpp"

namespace kiv {

// A query that holds the sh(...) stage anywhere fails with the refusal and is not evaluated:
// q has no way to allow it.
std::expected<druvo::QueryResult, druvo::QueryError> parse_and_run(std::string_view expr,
                                                                   const QueryEnv& env);

}  // namespace kiv
