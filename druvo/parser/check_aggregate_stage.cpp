/*
 * Looks the name up in the function registry and lets the row's own check judge the arguments. A
 * row without check_after_at_bar is refused just like an unknown name.
 */
#include "druvo/parser/check_aggregate_stage.hpp"

#include <string>

#include "platform/expected/propagate.hpp"

namespace druvo {

std::expected<const FunctionRow*, QueryError> check_aggregate_stage(
    std::string_view name, std::span<const StageArg> args) {
  const FunctionRow* row = find_function(name);
  if (row == nullptr || row->check_after_at_bar == nullptr) {
    return std::unexpected(
        QueryError::unsupported("aggregate function '" + std::string(name) + "'"));
  }
  KIV_TRY_VOID(row->check_after_at_bar(name, args));
  return row;
}

}  // namespace druvo
