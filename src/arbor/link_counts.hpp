#pragma once
// How connected a node is: its edges to jots, files and attachments, and the edges that jots
// and files send it. Membership edges (categories, tags) are not links.

#include <cstdint>

#include "src/arbor/vault_arbor.hpp"

namespace kiv {

// Outgoing edges whose target is a Jot, File or Attachment node; duplicates count each time.
std::uint64_t count_links_out(const VaultArbor& tree, NodeId node);

// Incoming edges whose source is a Jot or File node; "tagged" edges from tags do not count.
std::uint64_t count_backlinks(const VaultArbor& tree, NodeId node);

}  // namespace kiv
