#pragma once
// The vault's node tree, built once per call by build_arbor and read only afterwards. The
// position of a node in `nodes` is its NodeId; the root is 0. The tree borrows the model, which
// must outlive it: node texts, names, effective indexes and edge attributes view its records.
//
// The tree is a flat store: per-node lists (children, outgoing and incoming edges) are ranges
// of one array each, found through an array of offsets; names and trait words are held once;
// lookups by text go through open-addressing tables sized once. A call's tree is thus built
// and released in a few large allocations rather than several per node.
//
// The member functions answer the Arbor operations that depend on the tree (QueryEnv adds the
// fixed answers and the current instant). None fails: an id not below the number of nodes is
// answered like a node without data.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/value/value.hpp"
#include "src/arbor/arbor_node.hpp"
#include "src/arbor/edge_attrs.hpp"
#include "src/arbor/flat_tables.hpp"
#include "src/facts/effective_index.hpp"
#include "src/facts/model.hpp"

namespace kiv {

using druvo::EdgeLink;
using druvo::NodeId;

// The lists of all nodes in one array: node n's are items[offsets[n], offsets[n + 1]).
template <typename Item>
struct NodeLists {
  std::vector<std::size_t> offsets;
  std::vector<Item> items;

  std::span<const Item> of(NodeId node) const {
    if (offsets.empty() || node >= offsets.size() - 1) return {};
    return std::span<const Item>(items).subspan(offsets[node], offsets[node + 1] - offsets[node]);
  }
};

// Texts by their bytes, each to a value; the keys view texts that outlive the table.
class TextTable {
 public:
  void size_for(std::size_t count) {
    keys_.clear();
    values_.clear();
    keys_.reserve(count);
    values_.reserve(count);
    slots_.size_for(count);
  }
  const NodeId* find(std::string_view key) const;
  // False, changing nothing, when the key is held.
  bool insert(std::string_view key, NodeId value);
  std::size_t size() const { return keys_.size(); }

 private:
  std::vector<std::string_view> keys_;
  std::vector<NodeId> values_;
  HashSlots slots_;
};

class VaultArbor {
 public:
  explicit VaultArbor(const Model& model) : model(&model) {}
  // Views into the tree's own storage stay valid when it moves; copies would view the original.
  VaultArbor(const VaultArbor&) = delete;
  VaultArbor& operator=(const VaultArbor&) = delete;
  VaultArbor(VaultArbor&&) = default;
  VaultArbor& operator=(VaultArbor&&) = default;

  std::span<const NodeId> children_of(NodeId node) const { return children.of(node); }
  std::optional<std::string_view> name(NodeId node) const;
  std::optional<NodeId> parent(NodeId node) const;
  std::span<const std::string> traits(NodeId node) const;
  std::optional<druvo::Value> property(NodeId node, std::string_view name) const;
  std::vector<NodeId> children_named(NodeId node, std::string_view name) const;
  std::optional<druvo::Value> content(NodeId node) const;
  std::optional<druvo::Value> metadata(NodeId node, std::string_view key) const;
  std::span<const EdgeLink> edges_out_of(NodeId node) const { return edges_out.of(node); }
  std::span<const EdgeLink> edges_into(NodeId node) const { return edges_in.of(node); }
  std::optional<druvo::Value> edge_property(NodeId from, std::string_view label, NodeId to,
                                            std::string_view name) const;

  std::size_t size() const { return nodes.size(); }
  bool holds(NodeId node) const { return node < nodes.size(); }
  // The effective index of a Jot or File node's entry, or of a Todo's or Bookmark's owner.
  const EffectiveIndex* index_of(const EntryId& entry) const;
  // The todo or bookmark a node names, when its position is in range.
  const TodoBody* todo_of(const ArborNode::Todo& todo) const;
  const std::string* bookmark_of(const ArborNode::Bookmark& bookmark) const;
  // The attributes of the first edge from `from` to `to` under `label` that has any.
  const EdgeAttrs* edge_attrs_of(NodeId from, std::string_view label, NodeId to) const;
  // The id of a label some edge carries.
  std::optional<std::uint32_t> label_id(std::string_view label) const;

  static constexpr NodeId kNoNode = static_cast<NodeId>(-1);
  // Parents with more children than this have their children indexed by name.
  static constexpr std::size_t kIndexedChildren = 16;

  // The tree.
  std::vector<ArborNode> nodes;
  std::vector<NodeId> parents;  // kNoNode for the root
  NodeLists<NodeId> children;   // in creation order
  const Model* model;
  EntryTable<NodeId> node_by_entry;  // Jot, Attachment and File nodes
  EntryTable<EffectiveIndex> index_by_entry;
  // Texts the model does not hold: jot numbers, todo positions, edge labels.
  TextArena texts;
  // Per node, in the order recorded; the links' labels view `labels`.
  std::vector<std::string_view> labels;  // by label id
  HashSlots label_ids;
  NodeLists<EdgeLink> edges_out;
  NodeLists<EdgeLink> edges_in;
  // Keyed by (label id, source, target); the first recorded edge with attributes wins.
  struct KeptAttrs {
    std::uint32_t label = 0;
    NodeId from = 0;
    NodeId to = 0;
    EdgeAttrs attrs;
  };
  std::vector<KeptAttrs> edge_attrs;
  HashSlots edge_attr_slots;
  bool profile_named_cats = false;
  bool profile_named_tags = false;

  // Answers computed once when the tree is complete, since queries ask them of every node.
  std::vector<std::string_view> names;  // a null data pointer for a node without a name
  // Node n's trait words are trait_words[trait_ranges[n].begin, + count); nodes with the same
  // constant words share one range.
  struct TraitRange {
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
  };
  std::vector<std::string> trait_words;
  std::vector<TraitRange> trait_ranges;
  std::vector<std::uint64_t> links_out;  // count_links_out per node
  std::vector<std::uint64_t> backlinks;  // count_backlinks per node
  // For parents with many children: (parent, name) to the first child of that name, and per
  // child the next child of its parent with the same name (kNoNode at the end).
  HashSlots first_named;
  std::vector<NodeId> next_same_name;
};

// The hash of a (parent, child name) key of `first_named`; every byte of both.
std::uint64_t hash_named_child(NodeId parent, std::string_view name);
// The hash of a (label id, source, target) key of the edge attributes.
std::uint64_t hash_edge(std::uint32_t label, NodeId from, NodeId to);

}  // namespace kiv
