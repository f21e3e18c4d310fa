#pragma once
// The open handle of one vault directory: its BLAKE3-checked blob store over cella/ and its
// connection to index.db, which opening brought to the head.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/vault/vault_reads.hpp"
#include "vault/hordel/blob_store.hpp"

namespace vault::cartulor {

class Vault final : public VaultReads {
 public:
  // Built by open_vault; public so that tools and tests can assemble one over any connection.
  Vault(hordel::BlobStore blobs, platform::sqlite::Connection index)
      : blobs_(std::move(blobs)), index_(std::move(index)) {}

  Vault(Vault&&) noexcept = default;
  Vault& operator=(Vault&&) noexcept = default;
  ~Vault() override = default;

  // Reads the head pinax afresh on every call; the head is never cached.
  std::expected<hordel::Hash, VaultError> head() const;

  const hordel::BlobStore& blobs() const { return blobs_; }
  // Reads only change the connection's statement cache, so they are const operations.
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
  std::expected<std::string, VaultError> content_of_entry(
      std::string_view entry_or_path) const override;

 private:
  hordel::BlobStore blobs_;
  mutable platform::sqlite::Connection index_;
};

}  // namespace vault::cartulor
