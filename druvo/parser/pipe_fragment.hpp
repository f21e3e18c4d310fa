#pragma once
// References "&name(...)" to fragments and macros in the two positions outside a path:
// directly after a pipe, where a reference contributes stages, and as an expression operand,
// where it contributes one expression. Neither takes a repetition.
//   - a pipeline fragment: after a pipe its stages, when its own pipe ("@|" when it opens with
//     an aggregate or a positional selection, "|" otherwise) is the one written;
//   - a predicate fragment: after "|" one filter stage per predicate; as an operand the
//     conjunction of its conditions; positional predicates are refused in both;
//   - a query fragment: refused after a pipe; as an operand a path expression, piped when the
//     body has stages.

#include <expected>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// A reference directly after `pipe` ("|" or "@|") in a pipeline ("&" is current): appends the
// stages it contributes.
std::expected<void, QueryError> invoke_fragment_in_pipe(Parser& parser, std::string_view pipe,
                                                        std::vector<Stage>& stages);

// The same after a pipe inside a parenthesized expression, where the stages it appends may not
// push or navigate.
std::expected<void, QueryError> check_expression_pipe_splice(Parser& parser, std::string_view pipe,
                                                             std::vector<Stage>& stages);

// A reference in operand position ("&" is current): the one expression it contributes.
std::expected<Expr, QueryError> parse_fragment_operand(Parser& parser);

// A bound query body as an operand: one branch is its path; several plain branches become one
// group; stages that only transform the value pipe it. A correlation is refused, and so,
// inside a predicate, is a reverse resolution "<--" among its steps.
std::expected<Expr, QueryError> fragment_operand(std::string_view name, bool inside_predicate,
                                                 Query body);

}  // namespace druvo
