#pragma once
// The trait words of a node, which trait clauses of path steps test: its kind's word, then
// state words ("todo", "frozen", "orphan", "extracted", "done"/"open"), then a jot's or file's
// tags as they are. Computed once per node when the tree is built, after its edges.

#include <string>
#include <vector>

#include "src/arbor/vault_arbor.hpp"

namespace kiv {

std::vector<std::string> node_traits(const VaultArbor& tree, NodeId node);

}  // namespace kiv
