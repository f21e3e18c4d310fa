#pragma once
// The bodies of the five reads over any index connection, shared by Vault and Snapshot, and the
// resolution of an entry id or a vault path behind the content read.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/vault/vault_reads.hpp"
#include "vault/hordel/blob_store.hpp"

namespace vault::cartulor {

// A row whose id or hash does not parse is an Integrity error ("bad entry id in index: ...",
// "bad blob hash in index: ...").
std::expected<std::vector<EntryContent>, VaultError> entries_with_content(
    platform::sqlite::Connection& db);
std::expected<std::vector<Fact>, VaultError> latest_facts_of_kind(platform::sqlite::Connection& db,
                                                                  std::string_view kind);
std::expected<std::vector<IndexedFact>, VaultError> facts_of_kind(platform::sqlite::Connection& db,
                                                                  std::string_view kind);
// None when a kind is invalid, so that the listings report their own errors; a failed pass is
// its error.
std::expected<std::optional<FactRowsByKind>, VaultError> fact_rows_of_kinds(
    platform::sqlite::Connection& db, std::span<const std::string_view> kinds);
std::expected<std::vector<PathEntry>, VaultError> paths_with_prefix(
    platform::sqlite::Connection& db, std::optional<std::string_view> prefix);

// A text that parses as an entry id is only ever an entry id (NotFound "entry ..." when the index
// lacks it); any other text is a vault path, looked up in NFC (NotFound "path ...").
std::expected<EntryId, VaultError> resolve_entry(platform::sqlite::Connection& db,
                                                 std::string_view entry_or_path);

std::expected<std::string, VaultError> content_of_entry(const hordel::BlobStore& blobs,
                                                        platform::sqlite::Connection& db,
                                                        std::string_view entry_or_path);

// The second half of content_of_entry, for a caller that already holds the content hash the
// index gives `entry`: the blob's bytes, or the same errors (blob_error_for_entry).
std::expected<std::string, VaultError> read_content_blob(const hordel::BlobStore& blobs,
                                                         const EntryId& entry,
                                                         const hordel::Hash& hash);

}  // namespace vault::cartulor
