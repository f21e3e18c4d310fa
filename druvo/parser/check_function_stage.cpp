/*
 * Finds the name's registry row and runs its check_after_bar over the arguments, returning the row
 * only when that check succeeds.
 */
#include "druvo/parser/check_function_stage.hpp"

#include <string>

#include "druvo/syntax/word_tests.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

std::expected<const FunctionRow*, QueryError> check_function_stage(std::string_view name,
                                                                   std::span<const StageArg> args) {
  const FunctionRow* row = find_function(name);
  if (row != nullptr && row->check_after_bar != nullptr) {
    KIV_TRY_VOID(row->check_after_bar(name, args));
    return row;
  }
  std::string message = "pipeline function '" + std::string(name) + "'";
  // The hint depends on the name alone, so it appears whether the row is absent or merely lacks
  // check_after_bar.
  if (is_mode_stage_name(name)) message += " ('" + std::string(name) + "' uses '@|')";
  return std::unexpected(QueryError::unsupported(std::move(message)));
}

}  // namespace druvo
