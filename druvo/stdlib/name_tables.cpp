/*
 * Each answer comes from one registry lookup and the row's fields, so an alias is classed like its
 * name and an unknown name gives false.
 */
#include "druvo/stdlib/name_tables.hpp"

#include "druvo/stdlib/function_registry.hpp"

namespace druvo {

bool is_aggregate_stage(std::string_view name) {
  const FunctionRow* row = find_function(name);
  return row != nullptr && row->check_after_at_bar != nullptr;
}

bool stage_takes_key(std::string_view name) {
  const FunctionRow* row = find_function(name);
  return row != nullptr && (row->list_work == ListWork::Keyed || row->list_work == ListWork::Group);
}

// A name allowed in both positions counts as an aggregate, not here.
bool is_scalar_function_name(std::string_view name) {
  const FunctionRow* row = find_function(name);
  return row != nullptr && row->check_after_bar != nullptr && row->check_after_at_bar == nullptr;
}

}  // namespace druvo
