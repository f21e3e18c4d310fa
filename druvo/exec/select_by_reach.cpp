/*
 * Narrows a hop's findings by distance in two passes, first fixing the wanted distance and then
 * collecting matches, and removes repeated nodes in place.
 */
#include "druvo/exec/select_by_reach.hpp"

#include <algorithm>
#include <unordered_set>

namespace druvo {

std::vector<NodeId> select_by_reach(const std::vector<ReachedNode>& reached, Reach reach) {
  std::vector<NodeId> nodes;
  if (reached.empty()) return nodes;
  // With distances 2, 1, 3, 1, Question ends at 1 and keeps the second and fourth entries; Bang
  // ends at 3.
  std::uint64_t wanted = reached.front().distance;
  for (const ReachedNode& entry : reached) {
    if (reach == Reach::Question) wanted = std::min(wanted, entry.distance);
    if (reach == Reach::Bang) wanted = std::max(wanted, entry.distance);
  }
  nodes.reserve(reached.size());
  for (const ReachedNode& entry : reached) {
    if (reach == Reach::None || entry.distance == wanted) nodes.push_back(entry.node);
  }
  return nodes;
}

std::vector<NodeId> dedupe_node_ids(std::vector<NodeId> nodes) {
  if (nodes.size() < 2) return nodes;
  std::unordered_set<NodeId> seen;
  seen.reserve(nodes.size());
  std::size_t kept = 0;
  for (NodeId node : nodes) {
    // The write index never passes the read position, so only entries already read are
    // overwritten.
    if (seen.insert(node).second) nodes[kept++] = node;
  }
  nodes.resize(kept);
  return nodes;
}

}  // namespace druvo
