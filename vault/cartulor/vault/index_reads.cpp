/*
 * Begins a deferred transaction on the vault's index connection and moves it into the returned
 * object, which then owns it; a SQLite failure is returned as a VaultError.
 */
#include "vault/cartulor/vault/index_reads.hpp"

#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"

namespace vault::cartulor {

std::expected<IndexReads, VaultError> IndexReads::begin(const Vault& vault) {
  auto transaction =
      KIV_TRY(from_sqlite(platform::sqlite::Transaction::begin_deferred(vault.index())));
  return IndexReads(std::move(transaction));
}

}  // namespace vault::cartulor
