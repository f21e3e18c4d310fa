#pragma once
// Bracket predicates: «[N]» selects by position, «[a..b]» by a range of positions, anything
// else is a condition. Each is read with the path-pattern depth at 0 and the scope depth one
// higher.

#include <expected>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// "[" is current. A position that does not fit a signed 64-bit integer fails.
std::expected<Predicate, QueryError> parse_predicate(Parser& parser);

// Zero or more predicates of a path-pattern group or a quantified hop; a positional one fails,
// since positions have no order across repetition tiers.
std::expected<std::vector<Predicate>, QueryError> parse_group_predicates(Parser& parser);

}  // namespace druvo
