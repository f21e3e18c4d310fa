#include "druvo/exec/finish_result.hpp"

#include <utility>

namespace druvo {

QueryResult finish_result(ItemList items, bool yields_values) {
  // One pass gathers the nodes, unless an item with a value shows the result to be values.
  if (!yields_values) {
    QueryResult::Nodes nodes;
    nodes.ids.reserve(items.size());
    bool any_value = false;
    for (const PipelineItem& item : items) {
      if (item.value() != nullptr) {
        any_value = true;
        break;
      }
      nodes.ids.push_back(item.node);
    }
    if (!any_value) return QueryResult{std::move(nodes)};
  }
  QueryResult::Values values;
  values.values.reserve(items.size());
  for (PipelineItem& item : items) {
    values.values.push_back(item.take_value().value_or(Value()));
  }
  return QueryResult{std::move(values)};
}

}  // namespace druvo
