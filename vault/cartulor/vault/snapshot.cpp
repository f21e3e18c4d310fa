/*
 * Rebuilds the index of an earlier state in memory and answers reads from it. The chain is walked
 * back from the wanted state, then applied to a fresh schema, and the filled connection moves into
 * the snapshot. The read methods hand that connection to the same free functions that a Vault
 * calls with its own.
 */
#include "vault/cartulor/vault/snapshot.hpp"

#include <utility>

#include "platform/expected/propagate.hpp"
#include "platform/sqlite/transaction.hpp"
#include "vault/cartulor/index/schema.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"
#include "vault/cartulor/vault/apply_state.hpp"
#include "vault/cartulor/vault/entry_reads.hpp"
#include "vault/cartulor/vault/walk_chain.hpp"

namespace vault::cartulor {

std::expected<Snapshot, VaultError> open_snapshot_index(const Vault& vault,
                                                        const hordel::Hash& state) {
  auto index = KIV_TRY(from_sqlite(platform::sqlite::Connection::open_in_memory()));
  KIV_TRY_VOID(create_schema(index));
  auto chain = KIV_TRY(walk_chain(vault, state));
  {
    // One transaction for the whole replay: nobody else sees this database, and it saves a
    // journal cycle per state.
    auto transaction = KIV_TRY(from_sqlite(platform::sqlite::Transaction::begin_deferred(index)));
    // The walk lists the newest state first, so reverse iterators are needed: a chain held as C,
    // B, A is replayed as A, B, C.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
      KIV_TRY_VOID(apply_state(vault, index, link->hash, link->state));
    }
    // Leaving the block without this commit would undo the replay. The block also ends the
    // transaction object before the connection it was begun on is moved into the snapshot.
    KIV_TRY_VOID(from_sqlite(transaction.commit()));
  }
  return Snapshot(state, vault, std::move(index));
}

std::expected<std::vector<EntryContent>, VaultError> Snapshot::entries_with_content() const {
  // The namespace must be spelled out: inside the class the bare name finds this member, which
  // takes no arguments, and hides the free function.
  return cartulor::entries_with_content(index_);
}

std::expected<std::vector<Fact>, VaultError> Snapshot::latest_facts_of_kind(
    std::string_view kind) const {
  return cartulor::latest_facts_of_kind(index_, kind);
}

std::expected<std::vector<IndexedFact>, VaultError> Snapshot::facts_of_kind(
    std::string_view kind) const {
  return cartulor::facts_of_kind(index_, kind);
}

std::expected<std::optional<FactRowsByKind>, VaultError> Snapshot::fact_rows_of_kinds(
    std::span<const std::string_view> kinds) const {
  return cartulor::fact_rows_of_kinds(index_, kinds);
}

std::expected<std::vector<PathEntry>, VaultError> Snapshot::paths_with_prefix(
    std::optional<std::string_view> prefix) const {
  return cartulor::paths_with_prefix(index_, prefix);
}

std::expected<std::string, VaultError> Snapshot::content_of_entry(
    std::string_view entry_or_path) const {
  return cartulor::content_of_entry(vault_->blobs(), index_, entry_or_path);
}

}  // namespace vault::cartulor
