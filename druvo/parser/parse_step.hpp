#pragma once
// One navigation step at the current token: a mark, a hop with its name test, trait filters,
// predicates and leaf flag, a quantified hop, a resolution hop or a path-pattern group. The
// caller raises the nesting depth around it (step_at_depth).
//
// Not built yet: every form that begins a step fails as not yet supported; a name and any
// other token fail with the messages of a missing navigation operator, as they will then.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

std::expected<Step, QueryError> parse_step(Parser& parser);

}  // namespace druvo
