#include "vault/cartulor/vault/index_reads.hpp"

#include <utility>

#include "vault/cartulor/index/sqlite_reads.hpp"

namespace vault::cartulor {

std::expected<IndexReads, VaultError> IndexReads::begin(const Vault& vault) {
  auto transaction = from_sqlite(platform::sqlite::Transaction::begin_deferred(vault.index()));
  if (!transaction) return std::unexpected(std::move(transaction.error()));
  return IndexReads(std::move(*transaction));
}

}  // namespace vault::cartulor
