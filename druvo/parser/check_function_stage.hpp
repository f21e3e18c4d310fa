#pragma once
// Whether a name may stand as a per-capsa function stage ("| name(...)") or a call operand,
// with the argument shape its name needs. A name outside the tables, or one that needs "@|",
// is not yet supported.

#include <expected>
#include <span>
#include <string_view>

#include "druvo/lexer/query_error.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

std::expected<void, QueryError> check_function_stage(std::string_view name,
                                                     std::span<const StageArg> args);

}  // namespace druvo
