#pragma once
// One navigation step at the current token: a mark «.name», a hop (operator, name test, trait
// filters, predicates, leaf flag), a quantified hop «/{2}» or «//a{1,3}», a resolution hop
// «::rel-->Kind», or a path-pattern group. The caller raises the nesting depth around it
// (step_at_depth).

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<Step, QueryError> parse_step(Parser& parser);

}  // namespace druvo
