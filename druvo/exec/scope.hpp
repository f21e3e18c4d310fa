#pragma once
// The environment in which an expression, a predicate or a join condition is evaluated. It
// borrows everything from an item and its creator and owns nothing; absent lists read as empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "druvo/exec/pipeline_item.hpp"

namespace druvo {

struct Scope {
  std::optional<std::int64_t> ordinal;
  std::optional<NodeId> node;
  const RecallList* recalls = nullptr;
  const CaptureList* captures = nullptr;
  const MarkList* marks = nullptr;
  const BindingList* bindings = nullptr;
  const EdgeList* edges = nullptr;
  const Value* topic = nullptr;
  const Edge* edge = nullptr;
  const ItemList* members = nullptr;
  const Scope* outer = nullptr;

  const RecallList& recall_list() const;
  const std::vector<std::string>& capture_list() const;
  const MarkList& mark_list() const;
  const BindingList& binding_list() const;
  const EdgeList& edge_list() const;

  // A stage's scope for one item: its 1-based position, node, lists and value.
  static Scope for_item(const PipelineItem& item, std::int64_t ordinal, const ItemList* members,
                        const Scope* outer);
  // A scope whose only member is the enclosing one.
  static Scope nested_in(const Scope* outer);
};

}  // namespace druvo
