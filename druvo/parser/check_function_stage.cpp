#include "druvo/parser/check_function_stage.hpp"

#include <string>

#include "druvo/parser/check_stage_args.hpp"
#include "druvo/stdlib/name_tables.hpp"
#include "druvo/syntax/word_tests.hpp"

namespace druvo {

std::expected<void, QueryError> check_function_stage(std::string_view name,
                                                     std::span<const StageArg> args) {
  if (stage_takes_key(name)) return check_key_stage_args(name, args);
  bool mode_stage = is_mode_stage_name(name);
  if ((is_aggregate_stage(name) && !mode_stage) || is_scalar_function_name(name)) {
    return check_decode_record_args(name, args);
  }
  std::string message = "pipeline function '" + std::string(name) + "'";
  if (mode_stage) message += " ('" + std::string(name) + "' uses '@|')";
  return std::unexpected(QueryError::unsupported(std::move(message)));
}

}  // namespace druvo
