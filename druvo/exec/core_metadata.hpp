#pragma once
// The core metadata of a node (the ":::" projection): 24 keys computed on demand from the
// Arbor operations, and the tree walks behind them. Every walk is a loop: documents decoded
// into an arbor can nest far deeper than the call stack allows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/arbor/arbor.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// In the order of the key table.
enum class CoreKey : std::uint8_t {
  Id,
  Name,
  Dpid,
  Index,
  Depth,
  Traits,
  Source,
  IsLeaf,
  IsRoot,
  IdPath,
  Instant,
  ParentId,
  NamePath,
  NChildren,
  NSiblings,
  IndexPath,
  Provenance,
  ParentName,
  IsNonTree,
  ParentIndex,
  IsTopLevel,
  NDescendants,
  IsLastChild,
  IsFirstChild,
};

// The key written after ":::", compared whole and byte for byte ("id", "is-first-child", ...);
// none for any other text.
std::optional<CoreKey> find_core_key(std::string_view key);

// The value of one core key for `node`; Null where the key does not apply.
Value core_metadata(const Arbor& arbor, NodeId node, CoreKey key);
// Null for a text that is not a core key.
Value core_metadata(const Arbor& arbor, NodeId node, std::string_view key);

// 1-based position of the node among its parent's children (the first occurrence); none for a
// root or a node missing from its parent's list.
std::optional<std::uint64_t> sibling_index(const Arbor& arbor, NodeId node);
// The parent's child count less one, never below 0; none for a root.
std::optional<std::uint64_t> sibling_count(const Arbor& arbor, NodeId node);
// Parent links followed until a node without a parent.
std::uint64_t node_depth(const Arbor& arbor, NodeId node);
// "/" then, root side first, the ids of the node and of its ancestors that have a parent,
// joined by "/": "/7/12"; a root gives "/".
std::string id_path(const Arbor& arbor, NodeId node);
// As id_path with each level's sibling_index; a level missing from its parent's list is left
// out.
std::string index_path(const Arbor& arbor, NodeId node);
// As id_path with each level's name; unnamed levels are left out.
std::string name_path(const Arbor& arbor, NodeId node);
// The number of nodes below the node.
std::uint64_t descendant_count(const Arbor& arbor, NodeId node);

}  // namespace druvo
