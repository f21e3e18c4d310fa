#pragma once
// Value expressions. parse_additive reads the "+" / "-" level and everything tighter: the
// expression head "= expr", expression stages, interpolation holes, pattern push bodies.
//
// Not built yet: fails as not yet supported.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

std::expected<Expr, QueryError> parse_additive(Parser& parser);

}  // namespace druvo
