#pragma once
// One navigation step read one nesting level deeper: every step counts a level, in branches,
// path patterns and operand paths alike.

#include <expected>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<Step, QueryError> step_at_depth(Parser& parser);

}  // namespace druvo
