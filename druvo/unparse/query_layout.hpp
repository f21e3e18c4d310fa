#pragma once
// Where the parts of a query go in its text when the plain order would not read back: an
// expression head, and the driver's stages around joined expressions.

#include <cstddef>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Whether the query is what an expression head "= expr" builds, a root alone followed by an
// expression stage, with a path of steps as the expression: "^ | (/a)" would read as a
// navigation stage, "= /a" reads back.
bool is_path_expression_head(const Query& query);

// How many of the driver's stages of a query with joined expressions to write before the
// first "<=>"; the others follow the last joined expression. Written after it, as they
// canonically are, the parser puts them back at the end of the driver's pipeline; but the
// stages before the join are read in the driver's mode and those after it in the last joined
// expression's, and a branch or stage ending in a leaf hop before a "|" has to go in
// parentheses, which reads back as a group. The first split that reads back with the fewest
// such parentheses wins; at least `at_least` stages go before the join.
std::size_t stages_before_join(const Query& query, std::size_t at_least = 0);

}  // namespace druvo
