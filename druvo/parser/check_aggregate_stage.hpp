#pragma once
// Whether a name may stand after "@|" (in a pipeline or inside a group), with the argument
// shape its name needs; the row the stage then keeps. A name that is not an aggregate is not
// yet supported.

#include <expected>
#include <span>
#include <string_view>

#include "druvo/lexer/query_error.hpp"
#include "druvo/stdlib/function_registry.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<const FunctionRow*, QueryError> check_aggregate_stage(std::string_view name,
                                                                    std::span<const StageArg> args);

}  // namespace druvo
