#include "druvo/exec/finish_result.hpp"

#include <algorithm>

namespace druvo {

QueryResult finish_result(ItemList items, bool yields_values) {
  bool any_value = std::any_of(items.begin(), items.end(),
                               [](const PipelineItem& item) { return item.value() != nullptr; });
  if (!yields_values && !any_value) {
    QueryResult::Nodes nodes;
    nodes.ids.reserve(items.size());
    for (const PipelineItem& item : items) nodes.ids.push_back(item.node);
    return QueryResult{std::move(nodes)};
  }
  QueryResult::Values values;
  values.values.reserve(items.size());
  for (PipelineItem& item : items) {
    values.values.push_back(item.take_value().value_or(Value()));
  }
  return QueryResult{std::move(values)};
}

}  // namespace druvo
