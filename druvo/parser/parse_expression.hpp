#pragma once
// Value expressions and conditions, from the loosest level to the tightest:
//   parse_value_expr   c ? a : b, x ?= k ? r : else
//   parse_condition    "||" / "or"
//   (conjunction)      "&&" / "and"
//   (negation)         "!" / "not", one comparison
//   parse_additive     "+" / "-"
//   (multiplicative)   "*", "div", "idiv", "mod"
//   (unary)            prefix "-", parenthesized groups with their expression pipes
//   parse_operand      (parse_operand.hpp)
// Operator words are unquoted names and stand apart from their operands: "1 + 2" adds,
// «1+2» is one word.
//
// Each conjunction and multiplicative operand, each negation and each unary minus is one
// nested level, so a group costs two. Chains of one operator are read by loops: their trees
// are deep, but the tree's own copies and destructors do not recurse.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Call and stage arguments, group contents, expression push bodies.
std::expected<Expr, QueryError> parse_value_expr(Parser& parser);

// Bracket predicates.
std::expected<Cond, QueryError> parse_condition(Parser& parser);

// Expression stages, the expression head "= expr", interpolation holes, pattern push bodies,
// value-match keys and results.
std::expected<Expr, QueryError> parse_additive(Parser& parser);

}  // namespace druvo
