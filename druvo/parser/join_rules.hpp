#pragma once
// Where "$*k" (the k-th joined expression) and "$$" (the enclosing scope, the driver for a
// joined expression) may stand in a join. The first rule broken fails.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// The driver's steps reference no joined expression; its pipeline references only those that
// exist. A joined expression's references to earlier ones and to "$$" (its join conditions)
// sit in its branches' final hop, before no positional selection, and its own pipeline
// references no joined expression.
std::expected<void, QueryError> check_join_rules(const Query& query);

}  // namespace druvo
