#pragma once
// Unions: alternatives separated by "||", then the pipeline that follows them.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// The alternatives and their pipeline as one query (`outer` false). Fragments spliced at an
// alternative's head may bring stages and correlations; such a fragment must stand alone.
std::expected<Query, QueryError> parse_union(Parser& parser);

// One alternative, appended to the union being built: an expression head "= expr" (first
// alternative, outside push sub-queries), a fragment or macro reference, or a branch with an
// optional "^" or mark anchor.
std::expected<void, QueryError> parse_union_alternative(Parser& parser, Query& union_query);

}  // namespace druvo
