/*
 * Answers the reads from an index connection: arguments are validated or normalized first, the
 * index functions run the queries, and stored ids and hashes are parsed back into their types. The
 * index holds only the hash of an entry's content. A content read therefore goes from the id or
 * path to the entry and its stored hash, and from there to the blob store for the bytes.
 */
#include "vault/cartulor/vault/entry_reads.hpp"

#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/blob_error_for_entry.hpp"
#include "vault/cartulor/fact/validate_kind.hpp"
#include "vault/cartulor/index/normalize_path.hpp"

namespace vault::cartulor {
namespace {

// The text comes from an index row and not from the caller, so a failed parse is reported as an
// integrity error rather than as malformed input.
VaultError bad_blob_hash(const hordel::HashParseError& error) {
  return VaultError::integrity("bad blob hash in index: " + std::string(error.message()));
}

// The entry named by an id or a path, and its content hash as stored (none without a blob).
std::expected<std::pair<EntryId, std::optional<std::string>>, VaultError> content_hash_of(
    platform::sqlite::Connection& db, std::string_view entry_or_path) {
  if (auto entry = parse_entry_id(entry_or_path)) {
    // What resolve_entry and index_content_hash would ask, in one statement.
    const std::string text = entry->to_text();
    auto found = KIV_TRY(index_entry_content_hash(db, text));
    // Keeps two cases apart: an unknown entry fails here, while a known entry without a blob goes
    // back with no hash and is reported by content_of_entry.
    if (!found.exists) return std::unexpected(VaultError::not_found("entry " + text));
    return std::pair{*entry, std::move(found.blob_hash)};
  }
  // Text that is no id needs two lookups, from path to entry and from entry to hash.
  auto entry = KIV_TRY(resolve_entry(db, entry_or_path));
  auto stored = KIV_TRY(index_content_hash(db, entry.to_text()));
  return std::pair{entry, std::move(stored)};
}

}  // namespace

std::expected<std::vector<EntryContent>, VaultError> entries_with_content(
    platform::sqlite::Connection& db) {
  // Declared outside the loop so that it stays alive while the row views are read; the result
  // holds parsed ids and hashes, not views.
  RowTexts texts;
  auto rows = KIV_TRY(index_entries_with_content(db, texts));
  std::vector<EntryContent> entries;
  entries.reserve(rows.size());
  for (const ContentRowView& row : rows) {
    auto entry = parse_entry_id(row.entry_id);
    if (!entry) {
      // One unreadable row fails the whole listing instead of being left out, so a returned list
      // is complete.
      return std::unexpected(
          VaultError::integrity("bad entry id in index: " + entry.error().message()));
    }
    auto hash = KIV_TRY_MAP(hordel::Hash::from_hex(row.blob_hash), bad_blob_hash);
    entries.push_back({*entry, hash});
  }
  return entries;
}

std::expected<std::vector<Fact>, VaultError> latest_facts_of_kind(platform::sqlite::Connection& db,
                                                                  std::string_view kind) {
  // Checked before the query, so an invalid kind is an error and not an empty list.
  KIV_TRY_VOID(validate_kind(kind));
  return index_latest_facts_of_kind(db, kind);
}

std::expected<std::vector<IndexedFact>, VaultError> facts_of_kind(platform::sqlite::Connection& db,
                                                                  std::string_view kind) {
  KIV_TRY_VOID(validate_kind(kind));
  return index_facts_of_kind(db, kind);
}

std::expected<std::optional<FactRowsByKind>, VaultError> fact_rows_of_kinds(
    platform::sqlite::Connection& db, std::span<const std::string_view> kinds) {
  for (const std::string_view kind : kinds) {
    // A success holding no value, returned before any query runs. It differs from a value with no
    // rows, which says that the kinds are valid but have no facts.
    if (!validate_kind(kind)) return std::optional<FactRowsByKind>();
  }
  return index_fact_rows_of_kinds(db, kinds);
}

std::expected<std::vector<PathEntry>, VaultError> paths_with_prefix(
    platform::sqlite::Connection& db, std::optional<std::string_view> prefix) {
  // No prefix and an empty one both ask for the listing under "", and neither goes through
  // normalize_path.
  if (!prefix || prefix->empty()) return index_paths_with_prefix(db, "");
  auto normalized = KIV_TRY(normalize_path(*prefix));
  return index_paths_with_prefix(db, normalized);
}

std::expected<EntryId, VaultError> resolve_entry(platform::sqlite::Connection& db,
                                                 std::string_view entry_or_path) {
  if (auto entry = parse_entry_id(entry_or_path)) {
    const std::string text = entry->to_text();
    auto exists = KIV_TRY(index_entry_exists(db, text));
    if (!exists) return std::unexpected(VaultError::not_found("entry " + text));
    return *entry;
  }
  // Both the lookup and the error below use the normalized path, so the path in a NotFound message
  // may differ from the text the caller gave.
  auto path = KIV_TRY(normalize_path(entry_or_path));
  auto stored = KIV_TRY(index_entry_at_path(db, path));
  if (!stored) return std::unexpected(VaultError::not_found("path " + path));
  return parse_entry_id(*stored);
}

std::expected<std::string, VaultError> content_of_entry(const hordel::BlobStore& blobs,
                                                        platform::sqlite::Connection& db,
                                                        std::string_view entry_or_path) {
  auto found = KIV_TRY(content_hash_of(db, entry_or_path));
  // These names refer into found, which must stay in scope until the blob has been read.
  const auto& [entry, stored] = found;
  if (!stored) {
    return std::unexpected(VaultError::not_found("no content blob for entry " + entry.to_text()));
  }
  auto hash = KIV_TRY_MAP(hordel::Hash::from_hex(*stored), bad_blob_hash);
  return read_content_blob(blobs, entry, hash);
}

// Makes no index lookup: the hash alone selects the blob, and entry serves only to word the error.
// The caller must therefore pass a pair that belongs together.
std::expected<std::string, VaultError> read_content_blob(const hordel::BlobStore& blobs,
                                                         const EntryId& entry,
                                                         const hordel::Hash& hash) {
  auto bytes = blobs.get(hash);
  // from_hex takes only the 64 lowercase digits that to_hex writes: the stored text comes back.
  if (!bytes) return std::unexpected(blob_error_for_entry(hash.to_hex(), entry, bytes.error()));
  // Moves the bytes out of the local result, which saves a copy of the whole content.
  return std::move(*bytes);
}

}  // namespace vault::cartulor
