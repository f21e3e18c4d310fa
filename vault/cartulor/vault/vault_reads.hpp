#pragma once
// The six reads through which the model sees one state of a vault. A Vault answers them from
// index.db at the head, a Snapshot from an index replayed in memory up to an earlier state.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vault/cartulor/fact/entry_id.hpp"
#include "vault/cartulor/fact/fact.hpp"
#include "vault/cartulor/index/index_readers.hpp"
#include "vault/cartulor/vault_error.hpp"
#include "vault/hordel/hash.hpp"

namespace vault::cartulor {

// An entry that has both a content blob and a path.
struct EntryContent {
  EntryId entry;
  hordel::Hash blob;

  bool operator==(const EntryContent&) const = default;
};

class VaultReads {
 public:
  virtual ~VaultReads() = default;

  // Ordered by entry id text.
  virtual std::expected<std::vector<EntryContent>, VaultError> entries_with_content() const = 0;
  // The newest fact of `kind` per entry, ordered by entry id text. The kind is validated first.
  virtual std::expected<std::vector<Fact>, VaultError> latest_facts_of_kind(
      std::string_view kind) const = 0;
  // Every fact of `kind` in chain order. The kind is validated first.
  virtual std::expected<std::vector<IndexedFact>, VaultError> facts_of_kind(
      std::string_view kind) const = 0;
  // Paths as stored, ordered by path; a given prefix is looked up in NFC, none lists all.
  virtual std::expected<std::vector<PathEntry>, VaultError> paths_with_prefix(
      std::optional<std::string_view> prefix) const = 0;
  // The stored rows of each of `kinds` from one pass over the index, which the two listings above
  // can then be built from (latest_facts_from_rows, facts_from_rows). None where one pass cannot
  // stand in for the listings (an invalid kind, a row of an unexpected class), and by default:
  // the caller then asks for each listing by itself. A failed read is its error; what to make of
  // it is the caller's choice.
  virtual std::expected<std::optional<FactRowsByKind>, VaultError> fact_rows_of_kinds(
      std::span<const std::string_view> kinds) const {
    (void)kinds;
    return std::optional<FactRowsByKind>();
  }
  // The bytes of the current content blob of the entry named by an id or a vault path.
  virtual std::expected<std::string, VaultError> content_of_entry(
      std::string_view entry_or_path) const = 0;

 protected:
  VaultReads() = default;
  VaultReads(const VaultReads&) = default;
  VaultReads(VaultReads&&) = default;
  VaultReads& operator=(const VaultReads&) = default;
  VaultReads& operator=(VaultReads&&) = default;
};

}  // namespace vault::cartulor
