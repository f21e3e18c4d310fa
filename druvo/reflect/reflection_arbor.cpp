/*
 * Builds the node list of a reflected syntax tree and answers the arbor's questions about it.
 * Builders grow the tree through add_node and append_property, which throw for an id outside the
 * list, while the node lookups answer such an id with null or nothing. Lookups by kind or property
 * rest on kind_of and find_property, and resolve hands its two relations to helpers that walk the
 * parent and child links kept here.
 */
#include "druvo/reflect/reflection_arbor.hpp"

#include <stdexcept>
#include <utility>

#include "druvo/quantity/normalise_units.hpp"

namespace druvo {
namespace {

// The property a node of each kind answers as its content.
std::optional<std::string_view> content_property_name(std::string_view kind) {
  if (kind == "func" || kind == "agg" || kind == "push" || kind == "expr-push" ||
      kind == "subcontext") {
    return "name";
  }
  if (kind == "step") return "matcher";
  if (kind == "arith" || kind == "compare") return "op";
  if (kind == "recall") return "ref";
  if (kind == "literal" || kind == "predicate") return "value";
  if (kind == "projection") return "key";
  return std::nullopt;
}

}  // namespace

// Starts with one node that has neither parent nor kind, so id 0 exists at once and the first
// add_node call can name it as parent.
ReflectionArbor::ReflectionArbor() : nodes_(1) {}

NodeId ReflectionArbor::add_node(std::optional<std::string> kind, ReflectionProperties properties,
                                 NodeId parent) {
  if (!holds(parent)) throw std::logic_error("reflection arbor: no parent node");
  // The id is the list's size before the append: with the root alone, the first node gets 1 and
  // node 0's children become {1}. Since the parent must already be held, its id is lower than the
  // child's, and a walk up the parent links ends at the root.
  const NodeId id = nodes_.size();
  nodes_.push_back(ReflectionNode{parent, std::move(properties), {}, std::move(kind)});
  // Indexed only after push_back, which may reallocate the list; a reference to the parent taken
  // earlier could dangle.
  nodes_[parent].children.push_back(id);
  return id;
}

void ReflectionArbor::append_property(NodeId node, std::string name, Value value) {
  if (!holds(node)) throw std::logic_error("reflection arbor: no such node");
  nodes_[node].properties.push_back(ReflectionProperty{std::move(name), std::move(value)});
}

// The pointer reaches into the stored node, so it must not be kept across add_node, which may move
// the list.
const std::string* ReflectionArbor::kind_of(NodeId node) const {
  if (!holds(node) || !nodes_[node].kind) return nullptr;
  return &*nodes_[node].kind;
}

const Value* ReflectionArbor::find_property(NodeId node, std::string_view name) const {
  if (!holds(node)) return nullptr;
  for (const ReflectionProperty& property : nodes_[node].properties) {
    if (property.name == name) return &property.value;
  }
  return nullptr;
}

bool ReflectionArbor::kind_is(NodeId node, std::string_view kind) const {
  const std::string* own = kind_of(node);
  return own != nullptr && *own == kind;
}

std::span<const NodeId> ReflectionArbor::children(NodeId node) const {
  if (!holds(node)) return {};
  return nodes_[node].children;
}

std::optional<std::string_view> ReflectionArbor::name(NodeId node) const {
  const std::string* kind = kind_of(node);
  if (kind == nullptr) return std::nullopt;
  return *kind;
}

std::optional<NodeId> ReflectionArbor::parent(NodeId node) const {
  if (!holds(node)) return std::nullopt;
  return nodes_[node].parent;
}

std::span<const std::string> ReflectionArbor::traits(NodeId) const {
  return {};
}

std::optional<Value> ReflectionArbor::property(NodeId node, std::string_view name) const {
  const Value* value = find_property(node, name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

std::vector<NodeId> ReflectionArbor::children_named(NodeId node, std::string_view name) const {
  std::vector<NodeId> named;
  if (!holds(node)) return named;
  for (NodeId child : nodes_[node].children) {
    if (kind_is(child, name)) named.push_back(child);
  }
  return named;
}

// Goes from kind to property name to value: a "step" node answers with its "matcher". The root, a
// kind without a content property such as "query", and a node lacking the property all give none.
std::optional<Value> ReflectionArbor::content(NodeId node) const {
  const std::string* kind = kind_of(node);
  if (kind == nullptr) return std::nullopt;
  std::optional<std::string_view> property_name = content_property_name(*kind);
  if (!property_name) return std::nullopt;
  return property(node, *property_name);
}

std::optional<Value> ReflectionArbor::metadata(NodeId node, std::string_view key) const {
  if (node != 0) return std::nullopt;
  if (key == "source") return Value::text(source_);
  if (key == "vocabulary") return Value::integer(kReflectionVocabulary);
  return std::nullopt;
}

std::span<const EdgeLink> ReflectionArbor::edges_out(NodeId) const {
  return {};
}

std::span<const EdgeLink> ReflectionArbor::edges_in(NodeId) const {
  return {};
}

std::optional<NodeId> ReflectionArbor::resolve(NodeId node, std::string_view relation,
                                               std::optional<std::string_view>) const {
  // The hint is ignored. Relation and kind must both match, so "ref" asked of a "context" node
  // gives none.
  if (node == 0 || !holds(node)) return std::nullopt;
  if (relation == "ref" && kind_is(node, "recall")) return resolve_recall(node);
  if (relation == "index" && kind_is(node, "context")) return resolve_context(node);
  return std::nullopt;
}

std::optional<Value> ReflectionArbor::edge_property(NodeId, std::string_view, NodeId,
                                                    std::string_view) const {
  return std::nullopt;
}

std::uint64_t ReflectionArbor::max_repeat() const {
  return 32;
}

std::optional<CurrentInstant> ReflectionArbor::now() const {
  return std::nullopt;
}

Provenance ReflectionArbor::provenance(NodeId) const {
  return {};
}

std::optional<ResolvedUnit> ReflectionArbor::unit(std::string_view unit) const {
  return normalise_units(unit);
}

}  // namespace druvo
