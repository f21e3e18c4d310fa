/*
 * Resolves the name on each call and hands its row to apply_item_function.
 */
#include "druvo/stdlib/scalar_function.hpp"

#include <stdexcept>
#include <string>

namespace druvo {

FunctionResult apply_scalar_function(std::string_view name, std::span<const StageArg> args,
                                     const Value& input, UnitResolver resolve) {
  const FunctionRow* row = find_function(name);
  // Stops unknown names and rows without per_item alike, so no null function goes further.
  if (row == nullptr || row->per_item == nullptr) {
    throw std::logic_error("no per-item function named '" + std::string(name) + "'");
  }
  return apply_item_function(*row, args, input, resolve);
}

}  // namespace druvo
