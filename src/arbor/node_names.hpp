#pragma once
// The name by which a path step finds a node: a profile by its name, a jot by its number, a
// file or directory by its path segment, a category level by its last segment, a todo by its
// action or its position from 1. Computed once per node when the tree is built.

#include <optional>
#include <string>

#include "src/arbor/vault_arbor.hpp"

namespace kiv {

std::optional<std::string> node_name(const VaultArbor& tree, NodeId node);

}  // namespace kiv
