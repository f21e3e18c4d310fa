/*
 * Builds the scopes that evaluation reads and gives list accessors that cope with absent lists. A
 * scope made for an item holds pointers into that item, so it is usable only while the item stays
 * alive and in place; edge is left null here.
 */
#include "druvo/exec/scope.hpp"

namespace druvo {
namespace {

template <class T>
const T& or_empty(const T* list) {
  // Static, so the returned reference stays valid after the call.
  static const T none;
  return list != nullptr ? *list : none;
}

}  // namespace

const RecallList& Scope::recall_list() const {
  return or_empty(recalls);
}
const std::vector<std::string>& Scope::capture_list() const {
  static const std::vector<std::string> none;
  // Two levels can be null: the pointer to the capture list and the list it points to.
  return captures != nullptr && *captures ? **captures : none;
}
const MarkList& Scope::mark_list() const {
  return or_empty(marks);
}
const BindingList& Scope::binding_list() const {
  return or_empty(bindings);
}
const EdgeList& Scope::edge_list() const {
  return or_empty(edges);
}

Scope Scope::for_item(const PipelineItem& item, std::int64_t ordinal, const ItemList* members,
                      const Scope* outer) {
  Scope scope;
  scope.ordinal = ordinal;
  scope.node = item.node;
  scope.recalls = &item.recalls;
  scope.captures = &item.captures();
  scope.marks = &item.marks;
  scope.bindings = &item.bindings();
  scope.edges = &item.edges;
  scope.topic = item.value();
  scope.members = members;
  scope.outer = outer;
  return scope;
}

Scope Scope::nested_in(const Scope* outer) {
  Scope scope;
  scope.outer = outer;
  return scope;
}

}  // namespace druvo
