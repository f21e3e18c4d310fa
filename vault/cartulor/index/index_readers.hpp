#pragma once
// The index's read statements. None writes; each returns its whole result or the first error,
// never part of a list.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/fact/fact.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// A fact as listed from the index, with the created_at_ns of the state that added it.
struct IndexedFact {
  Fact fact;
  std::int64_t state_ns = 0;

  bool operator==(const IndexedFact&) const = default;
};

// One row of paths, as stored.
struct PathEntry {
  std::string path;
  std::string entry_id;

  bool operator==(const PathEntry&) const = default;
};

// Texts copied out of a statement's rows into a few large blocks, instead of one or two
// allocations per row (and as many releases) and rows spread over the heap. Views of the kept
// texts hold while the store lives, moves included.
class RowTexts {
 public:
  std::string_view keep(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// An entry with a content blob, as stored (both texts unchecked).
struct ContentRow {
  std::string entry_id;
  std::string blob_hash;

  bool operator==(const ContentRow&) const = default;
};

// One row of facts as stored, of a kind known to the caller. The texts are views: into a
// FactRowsByKind for the rows it gives, else into whatever the caller keeps.
struct FactRow {
  std::string_view entry_id;
  std::string_view body;
  std::int64_t state_ns = 0;
};

// The rows of each of some kinds (at their positions), with the texts they view.
class FactRowsByKind {
 public:
  explicit FactRowsByKind(std::size_t kinds) : rows_(kinds) {}

  std::size_t size() const noexcept { return rows_.size(); }
  std::vector<FactRow>& operator[](std::size_t kind) { return rows_[kind]; }
  const std::vector<FactRow>& operator[](std::size_t kind) const { return rows_[kind]; }
  // Appends a row to the kind at `kind`, its texts copied.
  void add(std::size_t kind, std::string_view entry_id, std::string_view body,
           std::int64_t state_ns) {
    rows_[kind].push_back({ids_.keep(entry_id), bodies_.keep(body), state_ns});
  }

 private:
  std::vector<std::vector<FactRow>> rows_;
  // Apart, so that a pass over the ids alone reads them from a few dense blocks.
  RowTexts ids_;
  RowTexts bodies_;
};

std::expected<bool, VaultError> index_entry_exists(platform::sqlite::Connection& db,
                                                   std::string_view entry_id);

// The entries that have a content blob and at least one path, each once, by entry id text.
std::expected<std::vector<ContentRow>, VaultError> index_entries_with_content(
    platform::sqlite::Connection& db);
// The same rows with their texts kept in `texts`, which the views need alive.
struct ContentRowView {
  std::string_view entry_id;
  std::string_view blob_hash;
};
std::expected<std::vector<ContentRowView>, VaultError> index_entries_with_content(
    platform::sqlite::Connection& db, RowTexts& texts);

// For each entry, its fact of `kind` indexed last; by entry id text.
std::expected<std::vector<Fact>, VaultError> index_latest_facts_of_kind(
    platform::sqlite::Connection& db, std::string_view kind);

// Every fact of `kind` in indexing order, which is chain order.
std::expected<std::vector<IndexedFact>, VaultError> index_facts_of_kind(
    platform::sqlite::Connection& db, std::string_view kind);

// The rows of each of `kinds` (at the same positions) in seq order, from one pass over facts; the
// two functions below turn them into what the two readers above give. None when a row of one of
// the kinds holds an entry id or a body that is not text or a state time that is not an integer:
// the readers themselves then report what they report for such a row.
std::expected<std::optional<FactRowsByKind>, VaultError> index_fact_rows_of_kinds(
    platform::sqlite::Connection& db, std::span<const std::string_view> kinds);
// As index_latest_facts_of_kind, from the kind's rows in seq order.
std::expected<std::vector<Fact>, VaultError> latest_facts_from_rows(std::string_view kind,
                                                                    std::vector<FactRow> rows);
// As index_facts_of_kind, from the kind's rows in seq order.
std::expected<std::vector<IndexedFact>, VaultError> facts_from_rows(std::string_view kind,
                                                                    std::vector<FactRow> rows);

// None when the entry has no row or only a MIME type.
std::expected<std::optional<std::string>, VaultError> index_content_hash(
    platform::sqlite::Connection& db, std::string_view entry_id);

// What index_entry_exists and then index_content_hash tell of an entry, from one lookup.
struct EntryContentHash {
  bool exists = false;                   // the entry has a row in entries
  std::optional<std::string> blob_hash;  // as index_content_hash gives it
};
std::expected<EntryContentHash, VaultError> index_entry_content_hash(
    platform::sqlite::Connection& db, std::string_view entry_id);

std::expected<std::optional<std::string>, VaultError> index_entry_at_path(
    platform::sqlite::Connection& db, std::string_view path);

// The paths whose first characters are `prefix`, byte for byte, in byte order; the empty prefix
// lists every path.
std::expected<std::vector<PathEntry>, VaultError> index_paths_with_prefix(
    platform::sqlite::Connection& db, std::string_view prefix);

// Characters as the engine's substr counts them: every byte that does not continue a UTF-8
// sequence starts one.
std::int64_t sqlite_character_count(std::string_view text);

}  // namespace vault::cartulor
