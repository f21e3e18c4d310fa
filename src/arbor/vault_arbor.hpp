#pragma once
// The vault's node tree, built once per call by build_arbor and read only afterwards. The
// position of a node in `nodes` is its NodeId; the root is 0. The tree borrows the model, which
// must outlive it; everything else it owns.
//
// The member functions answer the Arbor operations that depend on the tree (QueryEnv adds the
// fixed answers and the current instant). None fails: an id not below the number of nodes is
// answered like a node without data.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "druvo/exec/arbor.hpp"
#include "druvo/value/value.hpp"
#include "src/arbor/arbor_node.hpp"
#include "src/arbor/edge_attrs.hpp"
#include "src/facts/effective_index.hpp"
#include "src/facts/model.hpp"

namespace kiv {

using druvo::EdgeLink;
using druvo::NodeId;

class VaultArbor {
 public:
  explicit VaultArbor(const Model& model) : model(&model) {}
  // The edge lists view the label texts it holds, so it moves but does not copy.
  VaultArbor(const VaultArbor&) = delete;
  VaultArbor& operator=(const VaultArbor&) = delete;
  VaultArbor(VaultArbor&&) = default;
  VaultArbor& operator=(VaultArbor&&) = default;

  std::span<const NodeId> children_of(NodeId node) const;
  std::optional<std::string_view> name(NodeId node) const;
  std::optional<NodeId> parent(NodeId node) const;
  std::span<const std::string> traits(NodeId node) const;
  std::optional<druvo::Value> property(NodeId node, std::string_view name) const;
  std::vector<NodeId> children_named(NodeId node, std::string_view name) const;
  std::optional<druvo::Value> content(NodeId node) const;
  std::optional<druvo::Value> metadata(NodeId node, std::string_view key) const;
  std::span<const EdgeLink> edges_out_of(NodeId node) const;
  std::span<const EdgeLink> edges_into(NodeId node) const;
  std::optional<druvo::Value> edge_property(NodeId from, std::string_view label, NodeId to,
                                            std::string_view name) const;

  std::size_t size() const { return nodes.size(); }
  bool holds(NodeId node) const { return node < nodes.size(); }
  // The effective index of a Jot or File node's entry, or of a Todo's or Bookmark's owner.
  const EffectiveIndex* index_of(const EntryId& entry) const;
  // The todo or bookmark a node names, when its position is in range.
  const TodoBody* todo_of(const ArborNode::Todo& todo) const;
  const std::string* bookmark_of(const ArborNode::Bookmark& bookmark) const;

  // The tree.
  std::vector<ArborNode> nodes;
  std::vector<std::vector<NodeId>> children;
  std::vector<std::optional<NodeId>> parents;
  const Model* model;
  EntryTable<NodeId> node_by_entry;  // Jot, Attachment and File nodes
  EntryTable<EffectiveIndex> index_by_entry;
  std::unordered_map<std::string, NodeId> category_by_path;
  // Per node, in creation order; a node that no edge reaches has an empty incoming list.
  // The links' labels view `edge_labels`, whose texts stay in place.
  std::unordered_set<std::string> edge_labels;
  std::vector<std::vector<EdgeLink>> edges_out;
  std::vector<std::vector<EdgeLink>> edges_in;
  std::unordered_map<EdgeKey, EdgeAttrs, EdgeKeyHash> edge_attrs;
  bool profile_named_cats = false;
  bool profile_named_tags = false;

  // Answers computed once when the tree is complete, since queries ask them of every node.
  std::vector<std::optional<std::string>> names;
  std::vector<std::vector<std::string>> trait_words;
  std::vector<std::uint64_t> links_out;  // count_links_out per node
  std::vector<std::uint64_t> backlinks;  // count_backlinks per node
  // For parents with many children: child name to the children of that name, in child order.
  std::unordered_map<NodeId, std::unordered_map<std::string, std::vector<NodeId>>> children_by_name;
};

}  // namespace kiv
