#include "vault/cartulor/vault/catch_up_index.hpp"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "platform/sqlite/transaction.hpp"
#include "vault/cartulor/index/schema.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"
#include "vault/cartulor/index/vault_state.hpp"
#include "vault/cartulor/vault/apply_state.hpp"
#include "vault/cartulor/vault/load_blobs.hpp"
#include "vault/cartulor/vault/walk_chain.hpp"

namespace vault::cartulor {
namespace {

using platform::sqlite::Transaction;

VaultError cycle_at(const hordel::Hash& hash) {
  return VaultError::integrity("state chain cycle at " + hash.to_hex());
}

// Applies `links` from the last to the first, each state atomically, up to the first failure.
std::expected<void, VaultError> apply_links(Vault& vault, const Chain& links) {
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    if (auto applied = apply_state(vault, vault.index(), link->hash, link->state); !applied) {
      return applied;
    }
  }
  return {};
}

// Commits what was applied. After a failure the states before it are committed, so the next open
// continues from there; the failure is the result even when that commit fails too (the whole
// transaction is then rolled back, which is also sound).
std::expected<void, VaultError> commit_applied(Transaction& transaction,
                                               std::expected<void, VaultError> applied) {
  auto committed = from_sqlite(transaction.commit());
  if (!applied) return applied;
  return committed;
}

std::expected<void, VaultError> apply_oldest_first(Vault& vault, Transaction& transaction,
                                                   const Chain& links) {
  return commit_applied(transaction, apply_links(vault, links));
}

// The secondary indexes of the schema. Nothing the indexing reads goes through them, so a full
// rebuild drops them, fills the tables, and has the schema batch create them again: one sort per
// index instead of an insertion into each for every row. They come back with the schema's own
// text, inside the same transaction, before anything is committed.
constexpr const char* kDropSecondaryIndexes =
    "DROP INDEX IF EXISTS idx_entry_current_blob_hash; DROP INDEX IF EXISTS idx_paths_entry_id; "
    "DROP INDEX IF EXISTS idx_facts_kind; DROP INDEX IF EXISTS idx_facts_entry_kind";

std::expected<void, VaultError> rebuild_locked(Vault& vault, Transaction& transaction,
                                               const hordel::Hash& head) {
  // Walking first costs nothing extra: a walk that fails leaves the index untouched.
  auto chain = KIV_TRY(walk_chain(vault, head));
  if (auto dropped = drop_schema(vault.index()); !dropped) return dropped;
  if (auto created = create_schema(vault.index()); !created) return created;
  if (auto dropped = from_sqlite(vault.index().execute(kDropSecondaryIndexes)); !dropped) {
    return dropped;
  }
  auto applied = apply_links(vault, chain);
  // Returning before the commit rolls the whole rebuild back: the index is then as it was.
  if (auto restored = create_schema(vault.index()); !restored) return restored;
  return commit_applied(transaction, std::move(applied));
}

// True when walking back from the recorded state meets `target`: another process brought the
// index beyond the head this call read. A recorded state that cannot be walked is not a
// descendant, and the caller rebuilds.
bool recorded_descends_from(const Vault& vault, const std::string& recorded,
                            const hordel::Hash& target) {
  auto current = hordel::Hash::from_hex(recorded);
  if (!current) return false;
  std::unordered_set<hordel::Hash> seen;
  for (hordel::Hash hash = *current;;) {
    if (hash == target) return true;
    if (!seen.insert(hash).second) return false;
    auto state = load_state(vault, hash);
    if (!state || !state->previous) return false;
    hash = *state->previous;
  }
}

}  // namespace

std::expected<void, VaultError> ensure_index_schema(platform::sqlite::Connection& index) {
  auto version = schema_version(index);
  if (!version) return std::unexpected(std::move(version.error()));
  if (*version == kIndexSchemaVersion) return create_schema(index);
  auto transaction = KIV_TRY(from_sqlite(Transaction::begin_immediate(index)));
  version = schema_version(index);
  if (!version) return std::unexpected(std::move(version.error()));
  if (*version != kIndexSchemaVersion) {
    if (auto dropped = drop_schema(index); !dropped) return dropped;
  }
  if (auto created = create_schema(index); !created) return created;
  return from_sqlite(transaction.commit());
}

std::expected<void, VaultError> catch_up_index(Vault& vault, const hordel::Hash& head) {
  auto& index = vault.index();
  {
    auto recorded = KIV_TRY(read_vault_state(index));
    if (recorded && recorded->head_hash == head.to_hex()) return {};
  }

  auto transaction = KIV_TRY(from_sqlite(Transaction::begin_immediate(index)));
  // Everything below is read again under the write lock.
  auto target = KIV_TRY(vault.head());
  auto version = KIV_TRY(schema_version(index));
  if (version != kIndexSchemaVersion) return rebuild_locked(vault, transaction, target);
  auto recorded = KIV_TRY(read_vault_state(index));
  const std::optional<std::string> recorded_head =
      recorded ? std::optional<std::string>(recorded->head_hash) : std::nullopt;
  if (!recorded_head) return rebuild_locked(vault, transaction, target);
  if (*recorded_head == target.to_hex()) return from_sqlite(transaction.commit());

  // Walk back from the target to the recorded state, collecting the states to apply.
  Chain newer;
  std::unordered_set<hordel::Hash> seen;
  bool met_recorded = false;
  for (hordel::Hash current = target;;) {
    if (current.to_hex() == *recorded_head) {
      met_recorded = true;
      break;
    }
    // A cycle that misses the recorded state would otherwise be walked for ever.
    if (!seen.insert(current).second) return std::unexpected(cycle_at(current));
    auto state = KIV_TRY(load_state(vault, current));
    const std::optional<hordel::Hash> previous = state.previous;
    newer.push_back({current, std::move(state)});
    if (!previous) break;
    current = *previous;
  }
  if (met_recorded) return apply_oldest_first(vault, transaction, newer);
  if (recorded_descends_from(vault, *recorded_head, target)) {
    return from_sqlite(transaction.commit());
  }
  return rebuild_locked(vault, transaction, target);
}

std::expected<void, VaultError> rebuild_index(Vault& vault, const hordel::Hash& head) {
  auto transaction = KIV_TRY(from_sqlite(Transaction::begin_immediate(vault.index())));
  return rebuild_locked(vault, transaction, head);
}

}  // namespace vault::cartulor
