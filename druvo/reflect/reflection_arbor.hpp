#pragma once
// A syntax tree presented as an arbor, for macro bodies to walk: one node per syntax element,
// named by the element's kind, with the element's scalar parts as properties and its
// sub-elements as children. Node 0 is the root; its children are the macro's argument bindings,
// named by their parameters.
//
// Nodes live in one flat list and refer to each other by id, so a tree of any depth is copied
// and destroyed without recursion. Ids are handed out in creation order, and the builders create
// an element's node before its sub-elements, so ids follow a pre-order walk: a subtree occupies
// one contiguous run of ids starting at its top node.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// The version of the kinds and properties below, reported as the root's "vocabulary".
inline constexpr std::int64_t kReflectionVocabulary = 2;

struct ReflectionProperty {
  std::string name;
  Value value;

  friend bool operator==(const ReflectionProperty&, const ReflectionProperty&) = default;
};

// In the order the builders appended them; a lookup takes the first of a name.
using ReflectionProperties = std::vector<ReflectionProperty>;

struct ReflectionNode {
  std::optional<NodeId> parent;  // absent only for the root
  ReflectionProperties properties;
  std::vector<NodeId> children;
  // A kind of the vocabulary, or a parameter name for a binding node; absent only for the root.
  std::optional<std::string> kind;
};

class ReflectionArbor : public Arbor {
 public:
  // The root alone, with an empty source.
  ReflectionArbor();

  // Appends a node with the next id under `parent` and returns the id. A parent the arbor does
  // not hold is a builder's bug and throws std::logic_error.
  NodeId add_node(std::optional<std::string> kind, ReflectionProperties properties, NodeId parent);
  // Appends one more property after the node's own.
  void append_property(NodeId node, std::string name, Value value);

  const std::vector<ReflectionNode>& nodes() const { return nodes_; }
  std::size_t size() const { return nodes_.size(); }
  const std::string& source() const { return source_; }

  bool holds(NodeId node) const { return node < nodes_.size(); }
  // The node's kind; none for the root and for an id the arbor does not hold.
  const std::string* kind_of(NodeId node) const;
  // The first property of that name, or none.
  const Value* find_property(NodeId node, std::string_view name) const;

  NodeId root() const override { return 0; }
  std::span<const NodeId> children(NodeId node) const override;
  std::optional<std::string_view> name(NodeId node) const override;
  std::optional<NodeId> parent(NodeId node) const override;
  std::span<const std::string> traits(NodeId node) const override;
  std::optional<Value> property(NodeId node, std::string_view name) const override;
  std::vector<NodeId> children_named(NodeId node, std::string_view name) const override;
  std::optional<Value> content(NodeId node) const override;
  std::optional<Value> metadata(NodeId node, std::string_view key) const override;
  std::span<const EdgeLink> edges_out(NodeId node) const override;
  std::span<const EdgeLink> edges_in(NodeId node) const override;
  // "ref" links a recall to the push it recalls, "index" a context reference to the branch it
  // names; every other relation, and every other kind of node, designates nothing.
  std::optional<NodeId> resolve(NodeId node, std::string_view relation,
                                std::optional<std::string_view> hint) const override;
  std::optional<Value> edge_property(NodeId from, std::string_view label, NodeId to,
                                     std::string_view name) const override;
  std::uint64_t max_repeat() const override;
  // Macro expansion asks the dataset, never this arbor; a syntax tree alone grants nothing.
  bool allow_shell() const override { return false; }
  // None: now() in a plain macro body is null.
  std::optional<CurrentInstant> now() const override;
  Provenance provenance(NodeId node) const override;
  std::optional<ResolvedUnit> unit(std::string_view unit) const override;

 private:
  bool kind_is(NodeId node, std::string_view kind) const;
  std::optional<NodeId> enclosing_query(NodeId node) const;
  std::vector<NodeId> push_nodes_of_query(NodeId query) const;
  std::vector<NodeId> branches_of_query(NodeId query) const;
  std::optional<NodeId> resolve_recall(NodeId node) const;
  std::optional<NodeId> resolve_context(NodeId node) const;

  std::vector<ReflectionNode> nodes_;
  std::string source_;
};

}  // namespace druvo
