#pragma once
// Whether a name may stand as a per-capsa function stage ("| name(...)") or a call operand,
// with the argument shape its name needs; the row the stage then keeps. A name no row has, or
// one that needs "@|", is not yet supported.

#include <expected>
#include <span>
#include <string_view>

#include "druvo/lexer/query_error.hpp"
#include "druvo/stdlib/function_registry.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<const FunctionRow*, QueryError> check_function_stage(std::string_view name,
                                                                   std::span<const StageArg> args);

}  // namespace druvo
