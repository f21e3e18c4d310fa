#pragma once
// The branch loop: reads steps until a token that ends a branch, then an optional projection.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Continues `branch`, whose anchor is already read and which may already hold steps (a
// fragment spliced at its head). A branch that already has a projection is complete and comes
// back unchanged. The loop stops before "|", "||", ")", "@", ";", "<=>", before a "$|" map pipe
// outside path patterns, and before a projection; a fragment reference among the steps is
// spliced in. A branch without a step, a projection or an anchor fails.
std::expected<Branch, QueryError> read_branch(Parser& parser, Branch branch);

}  // namespace druvo
