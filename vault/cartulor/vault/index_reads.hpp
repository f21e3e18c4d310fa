#pragma once
// One read transaction on a vault's index.db for the length of a call. Outside a transaction
// every statement takes and drops the file lock by itself, and SQLite checks for a hot journal
// each time: a cost of several system calls per statement, which a content read per node pays
// over and over. Inside one, all reads of the call also see the same index.

#include <expected>

#include "platform/sqlite/transaction.hpp"
#include "vault/cartulor/vault/vault.hpp"

namespace vault::cartulor {

class IndexReads {
 public:
  // Begins the transaction (deferred: the shared lock is taken by the first read, which waits
  // out a writer as any read does). The vault must stay where it is while this lives.
  static std::expected<IndexReads, VaultError> begin(const Vault& vault);

  IndexReads(IndexReads&&) noexcept = default;
  IndexReads& operator=(IndexReads&&) = delete;
  // Ends the transaction, whatever happened meanwhile: it wrote nothing, so rolling it back only
  // releases the lock.
  ~IndexReads() = default;

 private:
  explicit IndexReads(platform::sqlite::Transaction transaction)
      : transaction_(std::move(transaction)) {}
  platform::sqlite::Transaction transaction_;
};

}  // namespace vault::cartulor
