/*
 * Follows each state's link to its predecessor, loading states from the vault until one has no
 * predecessor.
 */
#include "vault/cartulor/vault/walk_chain.hpp"

#include <unordered_set>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/vault/load_blobs.hpp"

namespace vault::cartulor {

std::expected<Chain, VaultError> walk_chain(const Vault& vault, const hordel::Hash& from) {
  std::unordered_set<hordel::Hash> seen;
  Chain chain;
  hordel::Hash current = from;
  for (;;) {
    // Insert gives false for a hash already visited. Testing before the load ends a loop that
    // would otherwise grow the chain without end.
    if (!seen.insert(current).second) {
      return std::unexpected(VaultError::integrity("state chain cycle at " + current.to_hex()));
    }
    auto state = KIV_TRY(load_state(vault, current));
    // Copied out first, because the next line moves the state into the chain.
    const std::optional<hordel::Hash> previous = state.previous;
    chain.push_back({current, std::move(state)});
    if (!previous) return chain;
    current = *previous;
  }
}

}  // namespace vault::cartulor
