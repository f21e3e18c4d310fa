#pragma once
// Value expressions and conditions. parse_additive reads the "+" / "-" level and everything
// tighter: the expression head "= expr", expression stages, interpolation holes, pattern push
// bodies. parse_condition reads the loosest condition level ("||" / "or"): bracket predicates.
//
// Not built yet: fails as not yet supported.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

std::expected<Expr, QueryError> parse_additive(Parser& parser);

std::expected<Cond, QueryError> parse_condition(Parser& parser);

}  // namespace druvo
