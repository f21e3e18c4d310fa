#pragma once
// A macro reference, expanded and its text parsed in place, in each of the four positions a
// reference may stand. Each re-parse runs a parser of its own over the expansion's tokens,
// seeing only the definitions written before the macro (so a macro reaches neither itself nor
// a later one), with the invoking parser's dataset, fresh nesting counters and the shared
// budgets of the whole parse; a chain of macros expanding into macros is therefore bounded by
// the budget, not by the stack. A failure to lex or parse the text is reported inside
// "in expansion of '&name' ('text'): ...".
//
// What the expansion parses to is then handled as a query fragment's body would be at that
// position (branch head and mid-path) or taken as it is (stages after a pipe, an operand).

#include <expected>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/fragment_invocation.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// At the head of a union alternative: the expansion parsed as a whole query (definitions,
// joins, unions and a pipeline allowed), to be spliced as a query body.
std::expected<Query, QueryError> expand_macro_at_branch_head(Parser& parser,
                                                             Invocation& invocation);

// Among the steps of a branch or of a group alternative: the expansion parsed as a query with
// the invoking parser's pattern and scope depths, to go through the mid-path checks.
std::expected<Query, QueryError> expand_macro_at_path(Parser& parser, Invocation& invocation);

// Directly after `pipe` ("|" or "@|"): the expansion must open with the same pipe; its stages
// are appended to `stages`.
std::expected<void, QueryError> expand_macro_in_pipe(Parser& parser, Invocation& invocation,
                                                     std::string_view pipe,
                                                     std::vector<Stage>& stages);

// In operand position: the expansion parsed as one value expression, with the invoking
// parser's scope depth.
std::expected<Expr, QueryError> expand_macro_operand(Parser& parser, Invocation& invocation);

}  // namespace druvo
