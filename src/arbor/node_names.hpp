#pragma once
// The name by which a path step finds a node: a profile by its name, a jot by its number, a
// file or directory by its path segment, a category level by its last segment, a todo by its
// action or its position from 1. Computed once per node when the tree is built.

#include <optional>
#include <string_view>

#include "src/arbor/vault_arbor.hpp"

namespace kiv {

// A view of the model's text, or of the tree's arena (numbers), where the new text is kept.
std::optional<std::string_view> node_name(VaultArbor& tree, NodeId node);

}  // namespace kiv
