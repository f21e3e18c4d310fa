#pragma once
// The tightest level of a value expression: paths (relative, root-anchored, from a mark, or
// opening with a path-pattern group), the "$" scope operands and the "$$" outer-scope forms,
// the "@" context operands, regular-expression and interpolation tokens, call operands
// «f(x, a)» (the same tree as «(x | f(a))») and literals. A bare word is a text literal.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<Expr, QueryError> parse_operand(Parser& parser);

// A path whose first step is a path-pattern group ("(" is current). Tried before a group is.
std::expected<Expr, QueryError> parse_pattern_operand(Parser& parser);

}  // namespace druvo
