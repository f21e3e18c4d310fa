#pragma once
// The text q returns for a node: the vault's own notation for it ("--work--12" for a jot,
// "///lab/notes/x.md" for a file, "::a::b" for a category, "..urgent" for a tag, a todo or
// bookmark after its jot or file).

#include <string>

#include "src/arbor/vault_arbor.hpp"

namespace kiv {

// The empty text for an id not below the number of nodes.
std::string node_display(const VaultArbor& tree, NodeId node);

}  // namespace kiv
