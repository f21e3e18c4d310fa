#pragma once
// The chain of states from one state back to the first, newest first.

#include <expected>
#include <vector>

#include "vault/cartulor/fact/state.hpp"
#include "vault/cartulor/vault/vault.hpp"

namespace vault::cartulor {

struct ChainLink {
  hordel::Hash hash;
  State state;
};

using Chain = std::vector<ChainLink>;

// Integrity "state chain cycle at <hash>" when a state comes round again; load_state's errors
// are returned as they are.
std::expected<Chain, VaultError> walk_chain(const Vault& vault, const hordel::Hash& from);

}  // namespace vault::cartulor
