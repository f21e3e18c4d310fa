/*
 * Creates, drops and versions the index's tables by running fixed SQL batches on the caller's
 * connection. Creation runs its batch first and reads user_version afterwards, so the version is
 * written only once the tables are there. The first engine error ends a call and is returned as a
 * VaultError.
 */
#include "vault/cartulor/index/schema.hpp"

#include <string>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"

namespace vault::cartulor {

// AUTOINCREMENT keeps seq from reusing the number of a deleted row, so a later insert sorts later,
// and idx_facts_kind can give one kind's facts in that order without a sort. The CHECK holds
// vault_state to one row.
const std::string_view kSchemaBatch = R"(
CREATE TABLE IF NOT EXISTS entries (
    id TEXT PRIMARY KEY,
    fs_ctime_ns INTEGER,
    fs_mtime_ns INTEGER,
    fs_birthtime_ns INTEGER,
    fs_mode INTEGER,
    source_path TEXT,
    ingested_at_ns INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS entry_current_blob (
    entry_id TEXT PRIMARY KEY REFERENCES entries(id),
    blob_hash TEXT,
    size INTEGER,
    mime_type TEXT,
    set_at_ns INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS paths (
    path TEXT PRIMARY KEY,
    entry_id TEXT NOT NULL,
    added_at_ns INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS vault_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    head_hash TEXT NOT NULL,
    head_updated_at_ns INTEGER NOT NULL,
    fact_count INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS facts (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    entry_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    body TEXT NOT NULL,
    state_ns INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_entry_current_blob_hash
    ON entry_current_blob(blob_hash);
CREATE INDEX IF NOT EXISTS idx_paths_entry_id ON paths(entry_id);
CREATE INDEX IF NOT EXISTS idx_facts_kind ON facts(kind, seq);
CREATE INDEX IF NOT EXISTS idx_facts_entry_kind ON facts(entry_id, kind, seq);
)";

// entry_current_blob goes before entries, which it references: with foreign keys enforced,
// dropping entries first would fail while blob rows still point at it. user_version stays as it
// was.
const std::string_view kDropBatch = R"(DROP TABLE IF EXISTS entry_current_blob;
         DROP TABLE IF EXISTS paths;
         DROP TABLE IF EXISTS vault_state;
         DROP TABLE IF EXISTS facts;
         DROP TABLE IF EXISTS entries;)";

std::expected<void, VaultError> create_schema(platform::sqlite::Connection& db) {
  if (auto done = from_sqlite(db.execute(std::string(kSchemaBatch))); !done) return done;
  auto version = KIV_TRY(schema_version(db));
  if (version == kIndexSchemaVersion) return {};
  return from_sqlite(db.execute("PRAGMA user_version = 2"));
}

std::expected<void, VaultError> drop_schema(platform::sqlite::Connection& db) {
  return from_sqlite(db.execute(std::string(kDropBatch)));
}

std::expected<std::int64_t, VaultError> schema_version(platform::sqlite::Connection& db) {
  auto statement = KIV_TRY(from_sqlite(db.prepare("PRAGMA user_version")));
  auto row = KIV_TRY(from_sqlite(statement.step()));
  if (!row) return std::unexpected(VaultError::index("PRAGMA user_version gave no row"));
  return integer_column(statement, 0, "user_version");
}

}  // namespace vault::cartulor
