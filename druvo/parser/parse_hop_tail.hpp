#pragma once
// Completes a hop whose operator and name test are read: trait filters «<...>», bracket
// predicates and the leaf flag "$". A "<" that does not open a filter is left to be read as
// the next step's operator («/a<b» is the child a, then the previous sibling b).

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<void, QueryError> parse_hop_tail(Parser& parser, Step::Hop& hop);

}  // namespace druvo
