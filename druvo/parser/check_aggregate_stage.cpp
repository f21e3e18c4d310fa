#include "druvo/parser/check_aggregate_stage.hpp"

#include <string>

#include "druvo/parser/check_stage_args.hpp"
#include "druvo/stdlib/name_tables.hpp"

namespace druvo {

std::expected<void, QueryError> check_aggregate_stage(std::string_view name,
                                                      std::span<const StageArg> args) {
  if (!is_aggregate_stage(name)) {
    return std::unexpected(
        QueryError::unsupported("aggregate function '" + std::string(name) + "'"));
  }
  if (name == "ungroup" && !args.empty()) {
    return std::unexpected(QueryError::parse("'ungroup' takes no arguments"));
  }
  if (auto checked = check_shift_window_args(name, args); !checked) return checked;
  return check_key_stage_args(name, args);
}

}  // namespace druvo
