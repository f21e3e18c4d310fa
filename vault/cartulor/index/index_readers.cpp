#include "vault/cartulor/index/index_readers.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/index/fact_from_row.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"

namespace vault::cartulor {
namespace {

using platform::sqlite::Connection;
using platform::sqlite::Statement;

std::expected<Statement, VaultError> prepared(Connection& db, std::string_view sql,
                                              std::initializer_list<SqlParam> params) {
  auto statement = KIV_TRY(from_sqlite(db.prepare(sql)));
  KIV_TRY_VOID(bind_params(statement, params));
  return statement;
}

// Steps through every row, handing each to `read`, which returns void or a VaultError.
template <typename Read>
std::expected<void, VaultError> each_row(Statement& statement, Read&& read) {
  for (;;) {
    auto row = KIV_TRY(from_sqlite(statement.step()));
    if (!row) return {};
    if (auto done = read(statement); !done) return done;
  }
}

// The single text column of at most one row. Where the column may hold NULL, NULL reads as none;
// elsewhere it is a value of the wrong class.
std::expected<std::optional<std::string>, VaultError> optional_single_text(Connection& db,
                                                                           std::string_view sql,
                                                                           std::string_view param,
                                                                           std::string_view column,
                                                                           bool nullable) {
  auto statement = KIV_TRY(prepared(db, sql, {param}));
  auto row = KIV_TRY(from_sqlite(statement.step()));
  if (!row) return std::optional<std::string>{};
  if (nullable) {
    auto text = KIV_TRY(optional_text_column(statement, 0, column));
    if (!text) return std::optional<std::string>{};
    return std::optional<std::string>{std::string(*text)};
  }
  auto text = KIV_TRY(text_column(statement, 0, column));
  return std::optional<std::string>{std::string(text)};
}

std::expected<Fact, VaultError> fact_columns(const Statement& row) {
  auto entry = KIV_TRY(text_column(row, 0, "facts.entry_id"));
  auto kind = KIV_TRY(text_column(row, 1, "facts.kind"));
  auto body = KIV_TRY(text_column(row, 2, "facts.body"));
  return fact_from_row(entry, kind, body);
}

// For each entry its fact of `kind` with the greatest seq, by entry id text, as one grouped
// join. Kept for rows whose columns are not all text, where its order decides which error wins.
std::expected<std::vector<Fact>, VaultError> latest_facts_by_join(Connection& db,
                                                                  std::string_view kind) {
  auto statement = KIV_TRY(prepared(db,
                                    "SELECT f.entry_id, f.kind, f.body FROM facts f\n"
                                    "         JOIN (SELECT entry_id, MAX(seq) AS mseq FROM facts\n"
                                    "               WHERE kind = ?1 GROUP BY entry_id) m\n"
                                    "           ON f.entry_id = m.entry_id AND f.seq = m.mseq\n"
                                    "         ORDER BY f.entry_id",
                                    {kind}));
  std::vector<Fact> facts;
  KIV_TRY_VOID(each_row(statement, [&](const Statement& row) -> std::expected<void, VaultError> {
    auto fact = KIV_TRY(fact_columns(row));
    facts.push_back(std::move(fact));
    return {};
  }));
  return facts;
}

// Every row of `kind` in seq order, through idx_facts_kind; none when an entry id or a body is
// not text.
std::expected<std::optional<FactRowsByKind>, VaultError> text_rows_of_kind(Connection& db,
                                                                           std::string_view kind) {
  auto statement = KIV_TRY(prepared(db,
                                    "SELECT entry_id, body FROM facts\n"
                                    "         WHERE kind = ?1 ORDER BY seq",
                                    {kind}));
  FactRowsByKind rows(1);
  for (;;) {
    auto row = KIV_TRY(from_sqlite(statement.step()));
    if (!row) return std::optional<FactRowsByKind>{std::move(rows)};
    if (statement.column_type(0) != platform::sqlite::ColumnType::Text ||
        statement.column_type(1) != platform::sqlite::ColumnType::Text) {
      return std::optional<FactRowsByKind>{};
    }
    rows.add(0, statement.column_text(0), statement.column_text(1), 0);
  }
}

// The entries with a content blob and a path, as one join; kept for entry ids that are not
// text, where its order decides which row reports its class.
std::expected<std::vector<ContentRowView>, VaultError> entries_with_content_by_join(
    Connection& db, RowTexts& texts) {
  auto statement = KIV_TRY(prepared(db,
                                    "SELECT DISTINCT b.entry_id, b.blob_hash\n"
                                    "         FROM entry_current_blob b\n"
                                    "         JOIN paths p ON p.entry_id = b.entry_id\n"
                                    "         WHERE b.blob_hash IS NOT NULL\n"
                                    "         ORDER BY b.entry_id",
                                    {}));
  std::vector<ContentRowView> rows;
  KIV_TRY_VOID(each_row(statement, [&](const Statement& row) -> std::expected<void, VaultError> {
    auto entry = KIV_TRY(text_column(row, 0, "entry_current_blob.entry_id"));
    auto hash = KIV_TRY(text_column(row, 1, "entry_current_blob.blob_hash"));
    rows.push_back({texts.keep(entry), texts.keep(hash)});
    return {};
  }));
  return rows;
}

// The paths with a prefix in the engine's order; kept for a path that is not text, which the
// prefix test lets through by no means known, so that it is reported as before.
std::expected<std::vector<PathEntry>, VaultError> paths_with_prefix_in_order(
    Connection& db, std::string_view prefix) {
  auto statement = KIV_TRY(prepared(db,
                                    "SELECT path, entry_id FROM paths\n"
                                    "         WHERE substr(path, 1, ?1) = ?2 ORDER BY path",
                                    {sqlite_character_count(prefix), prefix}));
  std::vector<PathEntry> paths;
  KIV_TRY_VOID(each_row(statement, [&](const Statement& row) -> std::expected<void, VaultError> {
    auto path = KIV_TRY(text_column(row, 0, "paths.path"));
    auto entry = KIV_TRY(text_column(row, 1, "paths.entry_id"));
    paths.push_back({std::string(path), std::string(entry)});
    return {};
  }));
  return paths;
}

}  // namespace

std::string_view RowTexts::keep(std::string_view text) {
  // Blocks of 256 KiB: few enough to cost nothing, small enough to waste little at a block's
  // end. A longer text gets a block of its own size.
  constexpr std::size_t kBlockSize = std::size_t{256} << 10;
  if (text.empty()) return {};
  if (text.size() > left_) {
    const std::size_t size = std::max(kBlockSize, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
  }
  char* kept = next_;
  std::memcpy(kept, text.data(), text.size());
  next_ += text.size();
  left_ -= text.size();
  return {kept, text.size()};
}

std::expected<bool, VaultError> index_entry_exists(Connection& db, std::string_view entry_id) {
  auto statement = KIV_TRY(prepared(db, "SELECT 1 FROM entries WHERE id = ?1", {entry_id}));
  return from_sqlite(statement.step());
}

std::expected<std::vector<ContentRow>, VaultError> index_entries_with_content(Connection& db) {
  RowTexts texts;
  auto viewed = KIV_TRY(index_entries_with_content(db, texts));
  std::vector<ContentRow> rows;
  rows.reserve(viewed.size());
  for (const ContentRowView& row : viewed) {
    rows.push_back({std::string(row.entry_id), std::string(row.blob_hash)});
  }
  return rows;
}

std::expected<std::vector<ContentRowView>, VaultError> index_entries_with_content(Connection& db,
                                                                                  RowTexts& texts) {
  using platform::sqlite::ColumnType;
  // What the join below gives, without its cost: it walks entry_current_blob through the index of
  // its primary key, looking every row up in the table, and probes the index of paths once per
  // entry. Here the table is read in its own order and sorted, and merged with the entry ids of
  // paths, which their index gives in order.
  //
  // Column values are compared as the join compares them: both columns have text affinity, so
  // they hold text, blobs or NULL, and only values of one class and the same bytes are equal.
  // The join's order is by entry id, which for texts is byte order; entry ids are the table's
  // primary key, so no two rows tie, and DISTINCT changes nothing. A row whose entry id is not
  // text sends the read to the join, whose order decides which row reports what.
  std::vector<std::string_view> path_entries;
  {
    auto statement = KIV_TRY(prepared(db, "SELECT entry_id FROM paths ORDER BY entry_id", {}));
    KIV_TRY_VOID(each_row(statement, [&](const Statement& row) -> std::expected<void, VaultError> {
      // Values of another class never equal a text entry id.
      if (row.column_type(0) == ColumnType::Text) {
        path_entries.push_back(texts.keep(row.column_text(0)));
      }
      return {};
    }));
  }
  struct Found {
    std::string_view entry;
    std::string_view hash;
    ColumnType hash_class = ColumnType::Text;
  };
  std::vector<Found> found;
  bool by_join = false;
  {
    auto statement = KIV_TRY(prepared(db,
                                      "SELECT entry_id, blob_hash FROM entry_current_blob\n"
                                      "         WHERE blob_hash IS NOT NULL",
                                      {}));
    for (;;) {
      auto row = KIV_TRY(from_sqlite(statement.step()));
      if (!row) break;
      if (statement.column_type(0) != ColumnType::Text) {
        by_join = true;
        break;
      }
      const ColumnType hash_class = statement.column_type(1);
      found.push_back({texts.keep(statement.column_text(0)),
                       hash_class == ColumnType::Text ? texts.keep(statement.column_text(1))
                                                      : std::string_view(),
                       hash_class});
    }
  }
  if (by_join) return entries_with_content_by_join(db, texts);
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.entry < b.entry; });
  std::vector<ContentRowView> rows;
  rows.reserve(found.size());
  auto path = path_entries.begin();
  for (const Found& entry : found) {
    while (path != path_entries.end() && *path < entry.entry) ++path;
    if (path == path_entries.end() || *path != entry.entry) continue;
    if (entry.hash_class != ColumnType::Text) {
      return std::unexpected(wrong_class("entry_current_blob.blob_hash", entry.hash_class, "text"));
    }
    rows.push_back({entry.entry, entry.hash});
  }
  return rows;
}

std::expected<std::vector<Fact>, VaultError> index_latest_facts_of_kind(Connection& db,
                                                                        std::string_view kind) {
  // The newest fact per entry is picked here from one pass over the kind's rows: the grouped
  // join that says the same in SQL has the engine look every row up again and sort every body
  // through temporary b-trees, several times the cost of reading the rows.
  auto read = KIV_TRY(text_rows_of_kind(db, kind));
  // A column of another class fails the read; the join's order decides which row reports it.
  if (!read) return latest_facts_by_join(db, kind);
  return latest_facts_from_rows(kind, std::move((*read)[0]));
}

std::expected<std::optional<FactRowsByKind>, VaultError> index_fact_rows_of_kinds(
    Connection& db, std::span<const std::string_view> kinds) {
  using Grouped = FactRowsByKind;
  using platform::sqlite::ColumnType;
  // One scan of the table in seq order reads each row where it lies; going through
  // idx_facts_kind kind by kind costs a lookup in the table for every row.
  auto statement = KIV_TRY(prepared(db,
                                    "SELECT entry_id, kind, body, state_ns FROM facts\n"
                                    "         ORDER BY seq",
                                    {}));
  Grouped grouped(kinds.size());
  for (;;) {
    auto row = KIV_TRY(from_sqlite(statement.step()));
    if (!row) return std::optional<Grouped>{std::move(grouped)};
    // A kind that is not text never equals the kind a reader binds.
    if (statement.column_type(1) != ColumnType::Text) continue;
    const std::string_view kind = statement.column_text(1);
    const auto wanted = std::find(kinds.begin(), kinds.end(), kind);
    if (wanted == kinds.end()) continue;
    if (statement.column_type(0) != ColumnType::Text ||
        statement.column_type(2) != ColumnType::Text ||
        statement.column_type(3) != ColumnType::Integer) {
      return std::optional<Grouped>{};
    }
    grouped.add(static_cast<std::size_t>(wanted - kinds.begin()), statement.column_text(0),
                statement.column_text(2), statement.column_int64(3));
  }
}

std::expected<std::vector<Fact>, VaultError> latest_facts_from_rows(std::string_view kind,
                                                                    std::vector<FactRow> rows) {
  // By entry id text (the engine's binary collation is byte order, as std::string compares), a
  // run of one entry in seq order; the last of each run is the entry's newest fact.
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int by_entry = rows[a].entry_id.compare(rows[b].entry_id);
    return by_entry != 0 ? by_entry < 0 : a < b;
  });
  std::vector<Fact> facts;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 1 < order.size() && rows[order[i]].entry_id == rows[order[i + 1]].entry_id) continue;
    const FactRow& row = rows[order[i]];
    auto fact = KIV_TRY(fact_from_row(row.entry_id, kind, row.body));
    facts.push_back(std::move(fact));
  }
  return facts;
}

std::expected<std::vector<IndexedFact>, VaultError> facts_from_rows(std::string_view kind,
                                                                    std::vector<FactRow> rows) {
  std::vector<IndexedFact> facts;
  facts.reserve(rows.size());
  for (const FactRow& row : rows) {
    auto fact = KIV_TRY(fact_from_row(row.entry_id, kind, row.body));
    facts.push_back({std::move(fact), row.state_ns});
  }
  return facts;
}

std::expected<std::vector<IndexedFact>, VaultError> index_facts_of_kind(Connection& db,
                                                                        std::string_view kind) {
  auto statement = KIV_TRY(prepared(db,
                                    "SELECT entry_id, kind, body, state_ns FROM facts\n"
                                    "         WHERE kind = ?1 ORDER BY seq",
                                    {kind}));
  std::vector<IndexedFact> facts;
  KIV_TRY_VOID(each_row(statement, [&](const Statement& row) -> std::expected<void, VaultError> {
    auto fact = KIV_TRY(fact_columns(row));
    auto state_ns = KIV_TRY(integer_column(row, 3, "facts.state_ns"));
    facts.push_back({std::move(fact), state_ns});
    return {};
  }));
  return facts;
}

std::expected<std::optional<std::string>, VaultError> index_content_hash(
    Connection& db, std::string_view entry_id) {
  return optional_single_text(db, "SELECT blob_hash FROM entry_current_blob WHERE entry_id = ?1",
                              entry_id, "entry_current_blob.blob_hash", true);
}

std::expected<EntryContentHash, VaultError> index_entry_content_hash(Connection& db,
                                                                     std::string_view entry_id) {
  // Both primary keys serve the lookup; entry_current_blob has at most one row per entry.
  auto statement = KIV_TRY(prepared(db,
                                    "SELECT b.blob_hash FROM entries e\n"
                                    "         LEFT JOIN entry_current_blob b ON b.entry_id = e.id\n"
                                    "         WHERE e.id = ?1",
                                    {entry_id}));
  auto row = KIV_TRY(from_sqlite(statement.step()));
  if (!row) return EntryContentHash{};
  auto text = KIV_TRY(optional_text_column(statement, 0, "entry_current_blob.blob_hash"));
  if (!text) return EntryContentHash{true, std::nullopt};
  return EntryContentHash{true, std::string(*text)};
}

std::expected<std::optional<std::string>, VaultError> index_entry_at_path(Connection& db,
                                                                          std::string_view path) {
  return optional_single_text(db, "SELECT entry_id FROM paths WHERE path = ?1", path,
                              "paths.entry_id", false);
}

std::expected<std::vector<PathEntry>, VaultError> index_paths_with_prefix(Connection& db,
                                                                          std::string_view prefix) {
  using platform::sqlite::ColumnType;
  // The prefix test cannot use the index of paths, and walking that index for the order looks
  // every row up in the table; so the table is read in its own order and sorted here. Only texts
  // pass the test (substr of NULL is NULL, of a blob a blob, never equal to the text bound), the
  // order of texts is byte order and no two paths are equal: the order is the one ORDER BY path
  // gives. Errors are reported in that order too, once the rows are sorted.
  auto statement = KIV_TRY(prepared(db,
                                    "SELECT path, entry_id FROM paths\n"
                                    "         WHERE substr(path, 1, ?1) = ?2",
                                    {sqlite_character_count(prefix), prefix}));
  struct Found {
    std::string_view path;
    std::string_view entry;
    ColumnType entry_class = ColumnType::Text;
  };
  RowTexts texts;
  std::vector<Found> found;
  for (;;) {
    auto row = KIV_TRY(from_sqlite(statement.step()));
    if (!row) break;
    if (statement.column_type(0) != ColumnType::Text) return paths_with_prefix_in_order(db, prefix);
    const ColumnType entry_class = statement.column_type(1);
    found.push_back({texts.keep(statement.column_text(0)),
                     entry_class == ColumnType::Text ? texts.keep(statement.column_text(1))
                                                     : std::string_view(),
                     entry_class});
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.path < b.path; });
  std::vector<PathEntry> paths;
  paths.reserve(found.size());
  for (const Found& row : found) {
    if (row.entry_class != ColumnType::Text) {
      return std::unexpected(wrong_class("paths.entry_id", row.entry_class, "text"));
    }
    paths.push_back({std::string(row.path), std::string(row.entry)});
  }
  return paths;
}

std::int64_t sqlite_character_count(std::string_view text) {
  std::int64_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace vault::cartulor
