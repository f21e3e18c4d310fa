#pragma once
// The choice among the nodes one reaching hop found at several distances.

#include <cstdint>
#include <utility>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

struct ReachedNode {
  NodeId node = 0;
  std::uint64_t distance = 0;
};

// None keeps all; Question those at the smallest distance; Bang those at the largest. Ties are
// all kept, in list order.
std::vector<NodeId> select_by_reach(const std::vector<ReachedNode>& reached, Reach reach);

// Keeps the first occurrence of each node, order otherwise unchanged.
std::vector<NodeId> dedupe_node_ids(std::vector<NodeId> nodes);

}  // namespace druvo
