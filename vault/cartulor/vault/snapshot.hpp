#pragma once
// A read view of an earlier state: an index in memory, replayed from the first state of the
// chain up to that state, answering the same five reads as the Vault.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/vault/vault.hpp"
#include "vault/cartulor/vault/vault_reads.hpp"

namespace vault::cartulor {

class Snapshot final : public VaultReads {
 public:
  Snapshot(Snapshot&&) noexcept = default;
  Snapshot& operator=(Snapshot&&) noexcept = default;
  ~Snapshot() override = default;

  const hordel::Hash& state() const { return state_; }
  platform::sqlite::Connection& index() const { return index_; }

  std::expected<std::vector<EntryContent>, VaultError> entries_with_content() const override;
  std::expected<std::vector<Fact>, VaultError> latest_facts_of_kind(
      std::string_view kind) const override;
  std::expected<std::vector<IndexedFact>, VaultError> facts_of_kind(
      std::string_view kind) const override;
  std::expected<std::optional<FactRowsByKind>, VaultError> fact_rows_of_kinds(
      std::span<const std::string_view> kinds) const override;
  std::expected<std::vector<PathEntry>, VaultError> paths_with_prefix(
      std::optional<std::string_view> prefix) const override;
  // Content blobs are read through the vault's blob store.
  std::expected<std::string, VaultError> content_of_entry(
      std::string_view entry_or_path) const override;

 private:
  friend std::expected<Snapshot, VaultError> open_snapshot_index(const Vault& vault,
                                                                 const hordel::Hash& state);
  Snapshot(hordel::Hash state, const Vault& vault, platform::sqlite::Connection index)
      : state_(state), vault_(&vault), index_(std::move(index)) {}

  hordel::Hash state_;
  const Vault* vault_;  // must outlive the snapshot and stay where it is
  mutable platform::sqlite::Connection index_;
};

// Replays the chain of `state` into a new in-memory index, oldest first; the first failure ends
// it and the database is dropped.
std::expected<Snapshot, VaultError> open_snapshot_index(const Vault& vault,
                                                        const hordel::Hash& state);

}  // namespace vault::cartulor
