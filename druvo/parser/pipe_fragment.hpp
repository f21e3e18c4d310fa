#pragma once
// References "&name(...)" to fragments and macros after a pipe and in operand position.
//
// Not built yet: all three fail as not yet supported.

#include <expected>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

// A reference directly after `pipe` ("|" or "@|") in a pipeline ("&" is current): appends the
// stages it contributes.
std::expected<void, QueryError> invoke_fragment_in_pipe(Parser& parser, std::string_view pipe,
                                                        std::vector<Stage>& stages);

// The same after a pipe inside a parenthesized expression.
std::expected<void, QueryError> check_expression_pipe_splice(Parser& parser, std::string_view pipe,
                                                             std::vector<Stage>& stages);

// A reference in operand position ("&" is current): the one expression it contributes.
std::expected<Expr, QueryError> fragment_operand(Parser& parser);

}  // namespace druvo
