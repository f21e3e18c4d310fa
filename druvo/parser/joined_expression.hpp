#pragma once
// Joined expressions: a driver union and the unions joined to it with "<=>" ("<=>?" for an
// outer join). Chains are flat: only the driver carries correlations.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// The driver and everything joined to it. A pipeline written after the last joined expression
// applies to the joined result, so it ends up at the end of the driver's pipeline.
std::expected<Query, QueryError> parse_joined_expression(Parser& parser);

// Appends one joined expression to the driver's correlations; one that carries correlations of
// its own (from a spliced fragment) fails.
std::expected<void, QueryError> append_joined(Query& driver, Query joined, bool outer);

// Moves the stages of the last joined expression, in order, to the end of the driver's pipeline.
void move_trailing_pipeline(Query& driver);

}  // namespace druvo
