/*
 * Counts links in one pass over a node's outgoing or incoming edges, judging each edge by the kind
 * of the node at its far end.
 */
#include "src/arbor/link_counts.hpp"

namespace kiv {

namespace {

bool is_entry_node(ArborNodeKind kind) {
  return kind == ArborNodeKind::Jot || kind == ArborNodeKind::File;
}

}  // namespace

std::uint64_t count_links_out(const VaultArbor& tree, NodeId node) {
  std::uint64_t count = 0;
  for (const EdgeLink& edge : tree.edges_out_of(node)) {
    const ArborNodeKind kind = tree.nodes[edge.node].kind();
    if (is_entry_node(kind) || kind == ArborNodeKind::Attachment) ++count;
  }
  return count;
}

std::uint64_t count_backlinks(const VaultArbor& tree, NodeId node) {
  std::uint64_t count = 0;
  for (const EdgeLink& edge : tree.edges_into(node)) {
    // Here edge.node is the source. Attachments count as targets above but not as sources.
    if (is_entry_node(tree.nodes[edge.node].kind())) ++count;
  }
  return count;
}

}  // namespace kiv
