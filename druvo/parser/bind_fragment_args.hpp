#pragma once
// The binding of one invocation: each parameter name to its argument expression.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/substitute_params.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Pairs parameters and arguments in order, consuming the arguments; a parameter listed twice
// is bound to the later of its arguments. A count that differs from the parameters' fails with
// "fragment '&{name}' takes {n} argument(s), got {m}".
std::expected<ParamBinding, QueryError> bind_fragment_args(std::string_view fragment,
                                                           const std::vector<std::string>& params,
                                                           std::vector<Expr> args);

}  // namespace druvo
