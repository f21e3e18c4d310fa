#pragma once
// The expansion of one macro invocation: the arguments are bound, the body runs (through the
// parser's MacroRunner) over the expansion arbor of its arguments (with the dataset mounted as
// "/data" for a data-aware macro), and the values it yields become the text that is parsed in
// place of the invocation.
//
// A body may not run the sh(...) stage unless the dataset allows a shell, which the vault
// arbor never does. What the body and its bound arguments cost is drawn from the parse's shared
// splice budget, so expansions that grow the query without bound are refused.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/fragment.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// The body's values as texts, one per value in order (display_value). `arguments` are
// consumed; the parser's macro runner runs the body.
std::expected<std::vector<std::string>, QueryError> expand_macro(Parser& parser,
                                                                 std::string_view name,
                                                                 const Fragment& definition,
                                                                 std::vector<Expr> arguments);

// The texts joined with single spaces; a text of white space only fails.
std::expected<std::string, QueryError> join_expansion(std::string_view name,
                                                      const std::vector<std::string>& texts);

// join_expansion after the branch-shape check: two or more texts that each open like a path
// would run together into one path when joined, so they fail.
std::expected<std::string, QueryError> join_branch_expansion(std::string_view name,
                                                             const std::vector<std::string>& texts);

// expand_macro, then join_expansion (after a pipe).
std::expected<std::string, QueryError> expand_macro_text(Parser& parser, std::string_view name,
                                                         const Fragment& definition,
                                                         std::vector<Expr> arguments);

// expand_macro, then join_branch_expansion (branch head, path and operand position).
std::expected<std::string, QueryError> expand_macro_branch_text(Parser& parser,
                                                                std::string_view name,
                                                                const Fragment& definition,
                                                                std::vector<Expr> arguments);

}  // namespace druvo
