#include "druvo/stdlib/name_tables.hpp"

#include <algorithm>

namespace druvo {

namespace {

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool is_aggregate_stage(std::string_view name) {
  return contains(kAggregateStageNames, name);
}

bool stage_takes_key(std::string_view name) {
  return contains(kKeyedStageNames, name);
}

bool is_scalar_function_name(std::string_view name) {
  return contains(kScalarFunctionNames, name);
}

}  // namespace druvo
