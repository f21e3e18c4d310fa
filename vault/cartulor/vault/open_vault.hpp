#pragma once
// Opening a vault directory: the store under cella/, index.db, and the index brought to the
// head.

#include <expected>
#include <filesystem>

#include "vault/cartulor/vault/vault.hpp"

namespace vault::cartulor {

// In order: cella/ must be a directory (NotFound "no vault at <dir> (missing cella/)"); the
// store's directories are created (Io); index.db is opened with a 5-second busy timeout and its
// schema checked (Index); the head pinax and the head state must load; then the index is caught
// up. So the store directories and index.db exist even when the vault has no head yet.
std::expected<Vault, VaultError> open_vault(const std::filesystem::path& directory);

}  // namespace vault::cartulor
