#pragma once
// Applying one state to an index: its facts in list order, then its vault_state row.

#include <expected>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/fact/state.hpp"
#include "vault/cartulor/vault/vault.hpp"

namespace vault::cartulor {

// Runs inside a savepoint of its own: either the whole state is applied and recorded, or nothing
// of it is, so a failed state is never left half written to be indexed again later. A fact blob
// that does not parse is skipped and still counted; one that cannot be loaded fails the state.
// `index` is the vault's own connection or an in-memory one; blobs come from `vault`.
std::expected<void, VaultError> apply_state(const Vault& vault, platform::sqlite::Connection& index,
                                            const hordel::Hash& hash, const State& state);

}  // namespace vault::cartulor
