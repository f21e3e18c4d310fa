#pragma once
// Keeping index.db in step with the chain. Other processes (other callers of this module, or the
// kiv tool) may work on the same index.db at the same time, so every change happens under the
// write lock (BEGIN IMMEDIATE) after the schema version, the vault_state row and the head have
// been read again under it: a process that waited for the lock finds the work done, and no fact
// is indexed twice or moved back to an older state.

#include <expected>

#include "vault/cartulor/vault/vault.hpp"

namespace vault::cartulor {

// Brings index.db to the head. Nothing is written when the recorded state is already `head`, so
// a current index can be read from a read-only medium. Under the lock the head is read again and
// becomes the target. The states after the recorded one are applied, oldest first, each in its
// own savepoint; when the recorded state is not on the target's chain the index is rebuilt,
// unless the recorded state descends from the target (another process got further): then the
// index is left as it is. On a failure the states applied before it are kept and committed.
std::expected<void, VaultError> catch_up_index(Vault& vault, const hordel::Hash& head);

// Empties index.db and applies the whole chain of `head`, oldest first, in one transaction; on a
// failure the states applied before it are kept and committed.
std::expected<void, VaultError> rebuild_index(Vault& vault, const hordel::Hash& head);

// Runs the schema check in a transaction of its own when user_version is not 2: drops the old
// tables and creates the schema; a current schema is only checked, never written.
std::expected<void, VaultError> ensure_index_schema(platform::sqlite::Connection& index);

}  // namespace vault::cartulor
