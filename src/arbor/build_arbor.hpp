#pragma once
// The vault arbor of one model. Nodes are created in a fixed order, which is the NodeId order
// that queries observe: root; profiles with their jots (each with attachments, todos,
// bookmarks); spaces with directories and files; categories; tags. Then the labelled edges, in
// NodeId order of their sources. Records that cannot be placed are left out without a word.

#include <optional>

#include "src/arbor/vault_arbor.hpp"
#include "src/facts/model.hpp"

namespace kiv {

// `model` must outlive the tree.
VaultArbor build_arbor(const Model& model);

}  // namespace kiv
