/*
 * Turns facts into SQL writes. FactIndexer::add first sees to the entry's row, then lets the
 * fact's kind choose at most one helper that updates a side table, and last queues the facts row,
 * which flush writes in batches. The helpers skip a body that lacks the members they need, or bind
 * NULL for them, rather than fail, so an incomplete fact is still recorded in facts.
 */
#include "vault/cartulor/index/index_fact.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/fact/compact_body_text.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"

namespace vault::cartulor {
namespace {

using platform::json::Object;

// A body member that is a JSON string, else NULL.
SqlParam text_member(const Object& body, std::string_view key) {
  // An absent member and one of another type both give NULL, but an empty string is a value and is
  // stored as one.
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

// Without a mime_type string the table is left alone, so an earlier type stays. On conflict only
// mime_type changes: the hash, size and set_at_ns that index_blob_ref wrote are kept, and this
// state's time is used only when the row is new.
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

// A NULL parameter makes COALESCE keep the stored value, so a fact with only "mtime_ns" changes
// that one column, while a mode of 0 is not NULL and does overwrite. This is a plain UPDATE, which
// would match nothing if add had not put the entry's row in place first.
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

// The latest link of a path wins. If entry A links "x" and then entry B does, REPLACE hands the
// path to B, and a later unlink by A matches no row, so B keeps it. This is why facts must reach
// the side tables in their order.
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

// Hash and size are written together or not at all, so one never describes another blob than the
// other. The upsert leaves mime_type as it is; a MIME fact and a blob fact of one entry therefore
// end in the same row whichever comes first.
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

// "INSERT INTO facts ... VALUES (?, ?, ?, ?), ..." for `rows` rows.
std::string facts_insert_sql(std::size_t rows) {
  // A row adds at most 10 characters, comma included, so 15 for each row avoids any regrowth. The
  // bare "?" are numbered from 1 across all rows, which flush relies on when it binds.
  std::string sql = "INSERT INTO facts (entry_id, kind, body, state_ns) VALUES ";
  sql.reserve(sql.size() + rows * 15);
  for (std::size_t i = 0; i < rows; ++i) sql += i == 0 ? "(?,?,?,?)" : ",(?,?,?,?)";
  return sql;
}

// Rows per statement at most: past this the statement's overhead is already small.
constexpr std::size_t kMaxRowsPerInsert = 64;

}  // namespace

// The connection is only pointed to and must outlive the indexer. There is no flush on
// destruction: rows still queued then are dropped.
FactIndexer::FactIndexer(platform::sqlite::Connection& db, std::int64_t state_ns)
    : db_(&db), state_ns_(state_ns) {}

std::expected<void, VaultError> FactIndexer::add(const Fact& fact) {
  std::string entry = fact.entry.to_text();
  // Must precede the side tables, as index_fs_metadata updates this row. IGNORE keeps the
  // ingested_at_ns of the state that first named the entry. last_entry_ is set only after success,
  // so a failed insert is not taken for done.
  if (!last_entry_ || *last_entry_ != fact.entry) {
    if (auto done = run_statement(*db_,
                                  "INSERT OR IGNORE INTO entries (id, ingested_at_ns) VALUES "
                                  "(?1, ?2)",
                                  {entry, state_ns_});
        !done) {
      return done;
    }
    last_entry_ = fact.entry;
  }
  const Object& body = fact.body;
  // Starts as success, so a kind with no side table goes straight on to the facts row.
  std::expected<void, VaultError> side{};
  if (fact.kind == "core/mime") {
    side = index_mime(*db_, entry, body, state_ns_);
  } else if (fact.kind == "core/fs-metadata") {
    side = index_fs_metadata(*db_, entry, body);
  } else if (fact.kind == "core/path") {
    side = index_path(*db_, entry, body, state_ns_);
  } else if (fact.kind == "core/blob-ref") {
    side = index_blob_ref(*db_, entry, body, state_ns_);
  }
  if (!side) return side;
  // `entry` is given away here, so this must stay after the helpers that read it.
  rows_.push_back({std::move(entry), fact.kind, compact_body_text(body)});
  // A full statement's worth goes at once, so a state of any size holds few rows in memory.
  if (rows_.size() == kMaxRowsPerInsert) return flush();
  return {};
}

std::expected<void, VaultError> FactIndexer::flush() {
  std::size_t done = 0;
  // With 50 rows queued the statements take 32, 16 and 2 rows. At least one row is left on each
  // turn, so the halving stops at 1 at the latest.
  while (done < rows_.size()) {
    // The largest power of two that fits: a handful of statement texts serve every count.
    std::size_t count = kMaxRowsPerInsert;
    while (count > rows_.size() - done) count /= 2;
    auto statement = KIV_TRY(from_sqlite(db_->prepare(facts_insert_sql(count))));
    int param = 1;
    // Each row takes four parameters in the column order of facts_insert_sql: the first row 1 to
    // 4, the second 5 to 8.
    for (std::size_t i = done; i < done + count; ++i, param += 4) {
      const Row& row = rows_[i];
      // The rows stay untouched until the statement has run and been reset.
      for (auto bound :
           {statement.bind_borrowed(param, row.entry), statement.bind_borrowed(param + 1, row.kind),
            statement.bind_borrowed(param + 2, row.body), statement.bind(param + 3, state_ns_)}) {
        if (!bound) return std::unexpected(VaultError::from_sqlite_error(bound.error()));
      }
    }
    if (auto ran = from_sqlite(statement.run()); !ran) return ran;
    done += count;
  }
  // By now each statement has gone out of scope, so no binding still borrows these strings.
  rows_.clear();
  return {};
}

std::expected<void, VaultError> index_fact(platform::sqlite::Connection& db, const Fact& fact,
                                           std::int64_t state_ns) {
  // A fresh indexer knows no last entry, so each call issues the entries insert. One row never
  // fills a batch, so the facts row is written by the flush below.
  FactIndexer indexer(db, state_ns);
  if (auto added = indexer.add(fact); !added) return added;
  return indexer.flush();
}

}  // namespace vault::cartulor
