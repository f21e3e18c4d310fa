#include "vault/cartulor/index/index_fact.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "vault/cartulor/fact/compact_body_text.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"

namespace vault::cartulor {
namespace {

using platform::json::Object;

// A body member that is a JSON string, else NULL.
SqlParam text_member(const Object& body, std::string_view key) {
  const auto* value = body.find(key);
  if (value && value->is_string()) return std::string_view(value->as_string());
  return nullptr;
}

// A body member that is an integer within the signed 64-bit range, else NULL.
SqlParam integer_member(const Object& body, std::string_view key) {
  const auto* value = body.find(key);
  if (!value) return nullptr;
  if (const std::optional<std::int64_t> number = value->to_int64()) return *number;
  return nullptr;
}

bool is_null(const SqlParam& param) {
  return std::holds_alternative<std::nullptr_t>(param);
}

std::expected<void, VaultError> index_mime(platform::sqlite::Connection& db, std::string_view entry,
                                           const Object& body, std::int64_t state_ns) {
  const SqlParam mime = text_member(body, "mime_type");
  if (is_null(mime)) return {};
  return run_statement(db,
                       "INSERT INTO entry_current_blob (entry_id, mime_type, set_at_ns)\n"
                       "                 VALUES (?1, ?2, ?3)\n"
                       "                 ON CONFLICT(entry_id) DO UPDATE SET mime_type = "
                       "excluded.mime_type",
                       {entry, mime, state_ns});
}

std::expected<void, VaultError> index_fs_metadata(platform::sqlite::Connection& db,
                                                  std::string_view entry, const Object& body) {
  return run_statement(db,
                       "UPDATE entries SET\n"
                       "                     fs_ctime_ns = COALESCE(?2, fs_ctime_ns),\n"
                       "                     fs_mtime_ns = COALESCE(?3, fs_mtime_ns),\n"
                       "                     fs_birthtime_ns = COALESCE(?4, fs_birthtime_ns),\n"
                       "                     fs_mode = COALESCE(?5, fs_mode),\n"
                       "                     source_path = COALESCE(?6, source_path)\n"
                       "                 WHERE id = ?1",
                       {entry, integer_member(body, "ctime_ns"), integer_member(body, "mtime_ns"),
                        integer_member(body, "birthtime_ns"), integer_member(body, "mode"),
                        text_member(body, "source_path")});
}

std::expected<void, VaultError> index_path(platform::sqlite::Connection& db, std::string_view entry,
                                           const Object& body, std::int64_t state_ns) {
  const SqlParam path = text_member(body, "path");
  const auto* linked = body.find("linked");
  if (is_null(path) || !linked || !linked->is_bool()) return {};
  if (linked->as_bool()) {
    return run_statement(db,
                         "INSERT OR REPLACE INTO paths (path, entry_id, added_at_ns)\n"
                         "                     VALUES (?1, ?2, ?3)",
                         {path, entry, state_ns});
  }
  // Only the entry that owns the path can unlink it.
  return run_statement(db, "DELETE FROM paths WHERE path = ?1 AND entry_id = ?2", {path, entry});
}

std::expected<void, VaultError> index_blob_ref(platform::sqlite::Connection& db,
                                               std::string_view entry, const Object& body,
                                               std::int64_t state_ns) {
  const SqlParam blob = text_member(body, "blob");
  const SqlParam size = integer_member(body, "size");
  if (is_null(blob) || is_null(size)) return {};
  return run_statement(db,
                       "INSERT INTO entry_current_blob (entry_id, blob_hash, size, set_at_ns)\n"
                       "                 VALUES (?1, ?2, ?3, ?4)\n"
                       "                 ON CONFLICT(entry_id) DO UPDATE SET\n"
                       "                     blob_hash = excluded.blob_hash,\n"
                       "                     size = excluded.size,\n"
                       "                     set_at_ns = excluded.set_at_ns",
                       {entry, blob, size, state_ns});
}

}  // namespace

std::expected<void, VaultError> index_fact(platform::sqlite::Connection& db, const Fact& fact,
                                           std::int64_t state_ns) {
  return index_fact(db, fact, state_ns, nullptr);
}

std::expected<void, VaultError> index_fact(platform::sqlite::Connection& db, const Fact& fact,
                                           std::int64_t state_ns, const EntryId* known) {
  const std::string entry = fact.entry.to_text();
  if (known == nullptr || *known != fact.entry) {
    if (auto done = run_statement(db,
                                  "INSERT OR IGNORE INTO entries (id, ingested_at_ns) VALUES "
                                  "(?1, ?2)",
                                  {entry, state_ns});
        !done) {
      return done;
    }
  }
  const std::string body = compact_body_text(fact.body);
  if (auto done = run_statement(db,
                                "INSERT INTO facts (entry_id, kind, body, state_ns) VALUES (?1, "
                                "?2, ?3, ?4)",
                                {entry, fact.kind, body, state_ns});
      !done) {
    return done;
  }
  if (fact.kind == "core/mime") return index_mime(db, entry, fact.body, state_ns);
  if (fact.kind == "core/fs-metadata") return index_fs_metadata(db, entry, fact.body);
  if (fact.kind == "core/path") return index_path(db, entry, fact.body, state_ns);
  if (fact.kind == "core/blob-ref") return index_blob_ref(db, entry, fact.body, state_ns);
  return {};
}

}  // namespace vault::cartulor
