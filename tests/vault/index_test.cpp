/*
 * Tests the SQLite index that is built from facts, with each test on its own in-memory database.
 * Facts go in through index_fact or FactIndexer, which add a row to facts and, for certain core
 * kinds, also update the entries, blob, path and MIME data held beside it. The tests then look at
 * the tables with plain SQL or call the reader functions. Some write rows by hand that indexing
 * would not produce, to see how readers treat bad data. Schema creation has to come first, which
 * the fixture does before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/parse.hpp"
#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/index/fact_from_row.hpp"
#include "vault/cartulor/index/index_fact.hpp"
#include "vault/cartulor/index/index_readers.hpp"
#include "vault/cartulor/index/normalize_path.hpp"
#include "vault/cartulor/index/schema.hpp"
#include "vault/cartulor/index/vault_state.hpp"

namespace {

using platform::sqlite::ColumnType;
using platform::sqlite::Connection;
using namespace vault::cartulor;

// The two ids are the same up to the third group, where 7 comes before b, so kA sorts before kB.
// Tests of ordering rely on this and often insert kB first.
const std::string kA = "01890a5d-ac96-774b-bcce-b302099a8057";
const std::string kB = "01890a5d-ac96-7bbb-8ccc-b302099a8058";
const std::string kHash = std::string(64, 'a');

// The value of a read that must succeed.
template <typename T>
T ok(std::expected<T, VaultError> result) {
  // A failure is recorded but doesn't stop the test, so T needs a default value to return; the
  // comparison at the caller then normally fails as well.
  if (!result) {
    ADD_FAILURE() << result.error().message();
    return T{};
  }
  return std::move(*result);
}

class IndexTest : public ::testing::Test {
 protected:
  // Safe to call again within a test: emplace replaces the connection, and a new in-memory
  // database starts out empty.
  void SetUp() override {
    auto opened = Connection::open_in_memory();
    ASSERT_TRUE(opened);
    db_.emplace(std::move(*opened));
    ASSERT_TRUE(create_schema(db()));
  }

  Connection& db() { return *db_; }

  // Indexes one fact whose body is JSON text.
  void index(const std::string& entry, const std::string& kind, const std::string& body,
             std::int64_t state_ns = 100) {
    // The assertions in here leave this helper only, not the test that called it; the test carries
    // on with the fact not indexed.
    auto parsed = platform::json::parse(body);
    ASSERT_TRUE(parsed) << body;
    auto id = parse_entry_id(entry);
    ASSERT_TRUE(id);
    auto done = index_fact(db(), Fact{*id, kind, parsed->as_object()}, state_ns);
    ASSERT_TRUE(done) << done.error().message();
  }

  // Every row of `sql`, columns joined by "|", NULL shown as "NULL".
  std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    auto statement = db().prepare(sql);
    EXPECT_TRUE(statement) << sql;
    if (!statement) return out;
    for (;;) {
      // step gives an error, false at the end or true for a row. An error is reported and ends the
      // loop, and the rows read so far are returned.
      auto row = statement->step();
      EXPECT_TRUE(row);
      if (!row || !*row) break;
      std::string line;
      for (int column = 0; column < statement->column_count(); ++column) {
        if (column) line += '|';
        // NULL is spelled out so that a missing value can't be mistaken for empty text.
        line += statement->column_type(column) == ColumnType::Null
                    ? std::string("NULL")
                    : std::string(statement->column_text(column));
      }
      out.push_back(line);
    }
    return out;
  }

 private:
  // Optional because the connection can't exist until SetUp has opened it.
  std::optional<Connection> db_;
};

// The exact sizes catch any edit to the SQL, even in its whitespace, while the start and end texts
// show which end has moved.
TEST(IndexSchema, BatchTexts) {
  EXPECT_EQ(kSchemaBatch.size(), 1221u);
  EXPECT_TRUE(kSchemaBatch.starts_with("\nCREATE TABLE IF NOT EXISTS entries (\n    id TEXT"));
  EXPECT_TRUE(kSchemaBatch.ends_with("ON facts(entry_id, kind, seq);\n"));
  EXPECT_EQ(kDropBatch.size(), 196u);
  EXPECT_TRUE(kDropBatch.ends_with("\n         DROP TABLE IF EXISTS entries;"));
}

TEST_F(IndexTest, SchemaVersionDropAndRecreate) {
  auto fresh = Connection::open_in_memory();
  ASSERT_TRUE(fresh);
  // A database without the schema reports version 0, and creating the schema raises that to 2.
  EXPECT_EQ(schema_version(*fresh), 0);
  ASSERT_TRUE(create_schema(*fresh));
  EXPECT_EQ(schema_version(*fresh), 2);

  index(kA, "kiv/jot", "{}");
  ASSERT_TRUE(write_vault_state(db(), kHash, 5, 1));
  // Creating again changes nothing; dropping and creating empties all five tables.
  ASSERT_TRUE(create_schema(db()));
  // The row is still there, so creating the schema over an existing one keeps its data.
  EXPECT_EQ(rows("SELECT entry_id FROM facts").size(), 1u);
  ASSERT_TRUE(drop_schema(db()));
  ASSERT_TRUE(create_schema(db()));
  EXPECT_EQ(schema_version(db()), 2);
  for (const char* table : {"entries", "entry_current_blob", "paths", "vault_state", "facts"}) {
    EXPECT_TRUE(rows(std::string("SELECT * FROM ") + table).empty()) << table;
  }
  // seq is not reused while the table exists, but starts again after a drop.
  index(kA, "kiv/jot", "{}");
  // This is the second fact indexed through this connection, yet it gets 1 because the drop also
  // reset the counter.
  EXPECT_EQ(rows("SELECT seq FROM facts"), std::vector<std::string>{"1"});
}

// The table keeps a single row with id 1, so the second write replaces the first. Of the values 7
// and 9, the reader returns 9 with the hash, and 7 is seen only through SQL.
TEST_F(IndexTest, VaultStateRow) {
  // An index never written to gives an empty optional, not an error.
  EXPECT_EQ(ok(read_vault_state(db())), std::optional<VaultStateRow>{});
  ASSERT_TRUE(write_vault_state(db(), kHash, -5, 3));
  ASSERT_TRUE(write_vault_state(db(), std::string(64, 'b'), 7, 9));
  EXPECT_EQ(ok(read_vault_state(db())), (std::optional<VaultStateRow>{{std::string(64, 'b'), 9}}));
  EXPECT_EQ(rows("SELECT id, head_updated_at_ns FROM vault_state"),
            std::vector<std::string>{"1|7"});
}

TEST_F(IndexTest, FactRowsKeepBodyTextAndFirstIngestTime) {
  index(kA, "kiv/jot", R"({"b":1,"a":"\u0001/é","n":-2})", 10);
  index(kA, "kiv/jot", "{}", 20);
  // Both facts are kept under increasing seq, and the body is stored as compact text with its
  // members in their given order. The control character stays escaped while é is stored as itself.
  EXPECT_EQ(
      rows("SELECT seq, entry_id, kind, body, state_ns FROM facts"),
      (std::vector<std::string>{"1|" + kA + "|kiv/jot|{\"b\":1,\"a\":\"\\u0001/é\",\"n\":-2}|10",
                                "2|" + kA + "|kiv/jot|{}|20"}));
  // The entry's ingest time stays 10 although a second fact came at 20.
  EXPECT_EQ(rows("SELECT id, ingested_at_ns, fs_mtime_ns FROM entries"),
            std::vector<std::string>{kA + "|10|NULL"});
}

// The facts of one state go in by multi-row statements of up to 64 rows and a tail of smaller
// ones: every count must give the rows one statement per fact would, in order, each entry once.
TEST_F(IndexTest, FactIndexerKeepsOrderAcrossStatementSizes) {
  // The counts sit around the 64-row limit: 63 is all tail, 64 is one full statement, 65 is 64 +
  // 1, and 200 is 3 * 64 + 8.
  for (const int count : {0, 1, 3, 63, 64, 65, 127, 200}) {
    // Dropping the tables restarts seq at 1, which is why the expected number of fact i is i + 1
    // for each count.
    ASSERT_TRUE(drop_schema(db()));
    ASSERT_TRUE(create_schema(db()));
    FactIndexer indexer(db(), 7);
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
      // Runs of three facts per entry, and the entry of a run seen again later.
      const std::string& entry = (i / 3) % 2 == 0 ? kA : kB;
      const std::string body = R"({"n":)" + std::to_string(i) + R"(,"s":"x\n"})";
      auto parsed = platform::json::parse(body);
      ASSERT_TRUE(parsed);
      ASSERT_TRUE(indexer.add(Fact{*parse_entry_id(entry), "kiv/jot", parsed->as_object()}));
      expected.push_back(std::to_string(i + 1) + "|" + entry + R"(|kiv/jot|{"n":)" +
                         std::to_string(i) + R"(,"s":"x\n"}|7)");
    }
    // Rows may still be waiting in the indexer until this call, so the tables are read only after
    // it.
    ASSERT_TRUE(indexer.flush());
    EXPECT_EQ(rows("SELECT seq, entry_id, kind, body, state_ns FROM facts ORDER BY seq"), expected)
        << count;
    // With runs of three, kB first appears at the fourth fact. So 0 facts give no entries, 1 and 3
    // give one, and the larger counts give two.
    EXPECT_EQ(rows("SELECT id FROM entries").size(),
              static_cast<std::size_t>(std::min(count, count > 3 ? 2 : 1)))
        << count;
    // A second flush writes nothing more.
    ASSERT_TRUE(indexer.flush());
    EXPECT_EQ(rows("SELECT seq FROM facts").size(), static_cast<std::size_t>(count));
  }
}

TEST_F(IndexTest, MimeAndBlobRefShareOneRow) {
  index(kA, "core/mime", R"({"mime_type":"text/plain"})", 10);
  index(kA, "core/mime", R"({"mime_type":"text/markdown"})", 20);
  // A MIME type alone creates the row, with hash and size NULL. The second one changes the type
  // but leaves set_at_ns at 10.
  EXPECT_EQ(rows("SELECT entry_id, blob_hash, size, mime_type, set_at_ns FROM entry_current_blob"),
            std::vector<std::string>{kA + "|NULL|NULL|text/markdown|10"});
  // The row exists but has no hash, which reads as no content.
  EXPECT_EQ(ok(index_content_hash(db(), kA)), std::optional<std::string>{});

  index(kA, "core/blob-ref", R"({"blob":")" + kHash + R"(","size":12})", 30);
  // The blob reference fills in hash and size, moves set_at_ns to 30 and keeps the MIME type
  // already there.
  EXPECT_EQ(rows("SELECT entry_id, blob_hash, size, mime_type, set_at_ns FROM entry_current_blob"),
            std::vector<std::string>{kA + "|" + kHash + "|12|text/markdown|30"});
  EXPECT_EQ(ok(index_content_hash(db(), kA)), std::optional<std::string>{kHash});
  // A MIME type never moves set_at_ns of an existing row.
  index(kA, "core/mime", R"({"mime_type":"image/png"})", 40);
  EXPECT_EQ(rows("SELECT mime_type, set_at_ns FROM entry_current_blob"),
            std::vector<std::string>{"image/png|30"});
}

// A blob reference is taken whole or not at all: a hash that isn't a string, a size of 1.0, or
// 9223372036854775808, one more than a signed 64-bit integer holds, leaves no row. File metadata
// is judged field by field, so a bad ctime_ns becomes NULL while mtime_ns is kept. A path needs
// linked to be the boolean true.
TEST_F(IndexTest, SideTableConditions) {
  const struct {
    const char* kind;
    const char* body;
    const char* table_query;
    std::vector<std::string> expected;
  } cases[] = {
      {"core/blob-ref",
       R"({"blob":"x","size":9223372036854775808})",
       "SELECT entry_id, size FROM entry_current_blob",
       {}},
      {"core/blob-ref",
       R"({"blob":"x","size":1.0})",
       "SELECT entry_id, size FROM entry_current_blob",
       {}},
      {"core/blob-ref",
       R"({"blob":7,"size":1})",
       "SELECT entry_id, size FROM entry_current_blob",
       {}},
      {"core/blob-ref",
       R"({"blob":"x","size":-1})",
       "SELECT blob_hash, size FROM entry_current_blob",
       {"x|-1"}},
      {"core/mime", R"({"mime_type":null})", "SELECT entry_id, size FROM entry_current_blob", {}},
      {"core/fs-metadata",
       R"({"mtime_ns":5,"ctime_ns":1.5,"source_path":3})",
       "SELECT fs_ctime_ns, fs_mtime_ns, fs_birthtime_ns, fs_mode, source_path FROM entries",
       {"NULL|5|NULL|NULL|NULL"}},
      {"core/fs-metadata",
       R"({"ctime_ns":1,"mtime_ns":2,"birthtime_ns":3,"mode":420,"source_path":"/s"})",
       "SELECT fs_ctime_ns, fs_mtime_ns, fs_birthtime_ns, fs_mode, source_path FROM entries",
       {"1|2|3|420|/s"}},
      {"core/path", R"({"path":"a","linked":"true"})", "SELECT path, entry_id FROM paths", {}},
      {"core/path", R"({"path":"a"})", "SELECT path, entry_id FROM paths", {}},
      {"core/path",
       R"({"path":"a","linked":true})",
       "SELECT path, entry_id FROM paths",
       {"a|" + kA}},
      {"kiv/path", R"({"path":"a","linked":true})", "SELECT path, entry_id FROM paths", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Gives each case a new database, so rows from the case before can't satisfy or spoil the
    // query.
    SetUp();
    index(kA, c.kind, c.body);
    EXPECT_EQ(rows(c.table_query), c.expected);
    // The fact itself is stored even when its body was no use for the side tables.
    EXPECT_EQ(rows("SELECT kind FROM facts"), std::vector<std::string>{c.kind});
  }
}

TEST_F(IndexTest, FsMetadataKeepsColumnsItDoesNotGive) {
  index(kA, "core/fs-metadata", R"({"ctime_ns":1,"mtime_ns":2,"mode":420})");
  index(kA, "core/fs-metadata", R"({"mtime_ns":7})");
  // The second fact gives only mtime_ns, so 2 becomes 7 while ctime 1 and mode 420 stay.
  EXPECT_EQ(rows("SELECT fs_ctime_ns, fs_mtime_ns, fs_mode FROM entries"),
            std::vector<std::string>{"1|7|420"});
}

TEST_F(IndexTest, PathsMoveAndOnlyTheirOwnerUnlinks) {
  index(kA, "core/path", R"({"path":"notes/a","linked":true})", 10);
  // The path belongs to kA at this point, so an unlink from kB must leave the row untouched.
  index(kB, "core/path", R"({"path":"notes/a","linked":false})", 20);
  EXPECT_EQ(rows("SELECT path, entry_id, added_at_ns FROM paths"),
            std::vector<std::string>{"notes/a|" + kA + "|10"});
  // A link from another entry takes the path over and sets a new added_at_ns; there is never a
  // second row for the same path here.
  index(kB, "core/path", R"({"path":"notes/a","linked":true})", 30);
  EXPECT_EQ(rows("SELECT path, entry_id, added_at_ns FROM paths"),
            std::vector<std::string>{"notes/a|" + kB + "|30"});
  EXPECT_EQ(ok(index_entry_at_path(db(), "notes/a")), std::optional<std::string>{kB});
  // Now kB owns the path, so the same unlink that did nothing before removes it.
  index(kB, "core/path", R"({"path":"notes/a","linked":false})", 40);
  EXPECT_TRUE(rows("SELECT path FROM paths").empty());
  EXPECT_EQ(ok(index_entry_at_path(db(), "notes/a")), std::optional<std::string>{});
}

// kB has content and two paths and must come out once; kA lacks a path and kC lacks content, so
// both are left out.
TEST_F(IndexTest, EntriesWithContentNeedAPathAndAreListedOnce) {
  index(kB, "core/blob-ref", R"({"blob":"hb","size":1})");
  index(kB, "core/path", R"({"path":"b1","linked":true})");
  index(kB, "core/path", R"({"path":"b2","linked":true})");
  index(kA, "core/blob-ref", R"({"blob":"ha","size":1})");  // content, no path
  const std::string kC = "01890a5d-ac96-7ccc-8ccc-b302099a8059";
  index(kC, "core/mime", R"({"mime_type":"text/plain"})");  // path, no content
  index(kC, "core/path", R"({"path":"c","linked":true})");
  EXPECT_EQ(ok(index_entries_with_content(db())), (std::vector<ContentRow>{{kB, "hb"}}));
  // Existence doesn't depend on content or paths: kA counts although the listing above omits it.
  EXPECT_EQ(index_entry_exists(db(), kA), true);
  // Changes just the last digit of kA, which gives a well-formed id that was never indexed.
  EXPECT_EQ(index_entry_exists(db(), kA.substr(0, 35) + "0"), false);
}

TEST_F(IndexTest, FactsOfKindReaders) {
  index(kB, "kiv/jot", R"({"n":1})", 1);
  index(kA, "kiv/jot", R"({"n":2})", 2);
  index(kB, "kiv/jot", R"({"n":3})", 3);
  index(kB, "kiv/other", R"({"n":4})", 4);
  auto latest = index_latest_facts_of_kind(db(), "kiv/jot");
  ASSERT_TRUE(latest);
  // One fact per entry: kB's n 1 gives way to its later n 3, and n 4 is left out because its kind
  // differs.
  ASSERT_EQ(latest->size(), 2u);
  EXPECT_EQ((*latest)[0].entry.to_text(), kA);
  EXPECT_EQ((*latest)[1].entry.to_text(), kB);
  EXPECT_EQ(platform::json::Value((*latest)[1].body), platform::json::parse(R"({"n":3})").value());

  auto all = index_facts_of_kind(db(), "kiv/jot");
  ASSERT_TRUE(all);
  std::vector<std::int64_t> order;
  for (const auto& fact : *all) order.push_back(fact.state_ns);
  // This reader keeps all facts of the kind, in the order they were indexed, with the two entries
  // mixed.
  EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ((*all)[0].fact.kind, "kiv/jot");
}

TEST_F(IndexTest, MalformedRowsFailTheWholeRead) {
  index(kA, "kiv/jot", "{}");
  // Written by SQL because index_fact takes a body that is already an object. The good row of kA
  // doesn't save the read: one bad row fails it as a whole.
  ASSERT_TRUE(db().execute("INSERT INTO facts (entry_id, kind, body, state_ns) VALUES ('" + kB +
                           "', 'kiv/jot', '[1]', 5)"));
  auto read = index_facts_of_kind(db(), "kiv/jot");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message(), "index error: fact body is not an object");

  // The blob holds the bytes of {}, which would parse, so it is the column's type that gets
  // refused and not its content.
  ASSERT_TRUE(db().execute("UPDATE facts SET body = x'7b7d' WHERE entry_id = '" + kB + "'"));
  read = index_facts_of_kind(db(), "kiv/jot");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, VaultError::Index);
  EXPECT_EQ(read.error().message(), "index error: column facts.body holds a blob, not text");

  // The body is made good again so that the entry id is the only thing left to fail. This error
  // comes from parsing the id and so is malformed, not an index error.
  ASSERT_TRUE(
      db().execute("UPDATE facts SET body = '{}', entry_id = 'X' WHERE entry_id = '" + kB + "'"));
  auto latest = index_latest_facts_of_kind(db(), "kiv/jot");
  ASSERT_FALSE(latest);
  EXPECT_EQ(latest.error().message(), "malformed: not a UUID v7 entry id: X");
}

TEST(FactFromRow, Conversions) {
  auto fact = fact_from_row(kA, "kiv/jot", R"({"b":1,"a":[true]})");
  ASSERT_TRUE(fact);
  EXPECT_EQ(fact->entry.to_text(), kA);
  EXPECT_EQ(fact->kind, "kiv/jot");
  // The body keeps the order of the text, with b ahead of a.
  EXPECT_EQ(fact->body.at(0).key, "b");

  auto array = fact_from_row(kA, "kiv/jot", "[]");
  ASSERT_FALSE(array);
  EXPECT_EQ(array.error(), VaultError::index("fact body is not an object"));
  auto broken = fact_from_row(kA, "kiv/jot", "{");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, VaultError::Index);
  EXPECT_TRUE(broken.error().text.starts_with("fact body from JSON: ")) << broken.error().text;
  // Something must follow the prefix, so the JSON reader's own explanation is passed on; its
  // wording isn't fixed here.
  EXPECT_GT(broken.error().text.size(), std::string("fact body from JSON: ").size());
}

TEST_F(IndexTest, PathPrefixCountsCharactersAndOrdersBytes) {
  for (const char* path : {"é/a", "e/a", "Z", "a", "éa", "é"}) {
    index(kA, "core/path", std::string(R"({"path":")") + path + R"(","linked":true})");
  }
  // é is two bytes in UTF-8 but one character, and SQLite's substr counts characters in text. A
  // length in bytes would cut two characters from each path and miss "éa".
  EXPECT_EQ(sqlite_character_count("é"), 1);
  auto accented = index_paths_with_prefix(db(), "é");
  ASSERT_TRUE(accented);
  std::vector<std::string> paths;
  for (const auto& row : *accented) paths.push_back(row.path);
  // After the shared é, the order is decided by bytes: the end of the text first, then / (0x2f),
  // then a (0x61).
  EXPECT_EQ(paths, (std::vector<std::string>{"é", "é/a", "éa"}));

  auto all = index_paths_with_prefix(db(), "");
  ASSERT_TRUE(all);
  paths.clear();
  for (const auto& row : *all) paths.push_back(row.path);
  // An empty prefix matches all the paths. Upper-case Z comes before a, and é after the ASCII
  // letters, because bytes are compared and not letters.
  EXPECT_EQ(paths, (std::vector<std::string>{"Z", "a", "e/a", "é", "é/a", "éa"}));
  EXPECT_EQ((*all)[0].entry_id, kA);

  // The prefix is longer than "é/a", and a path that is merely the start of the prefix must not
  // match.
  auto longer = index_paths_with_prefix(db(), "é/ab");
  ASSERT_TRUE(longer);
  EXPECT_TRUE(longer->empty());
}

// The readers sort in C++ what the engine would order; over rows of any class they must give
// what the plain statements give: the same rows in the same order, or the first error in it.
class RawRowsTest : public IndexTest {
 protected:
  // The statement's rows as texts, or the error of the first value that is not text.
  std::expected<std::vector<std::pair<std::string, std::string>>, VaultError> reference(
      const std::string& sql, std::string_view first, std::string_view second) {
    auto statement = db().prepare(sql);
    if (!statement) return std::unexpected(VaultError::index(statement.error().message));
    std::vector<std::pair<std::string, std::string>> out;
    for (;;) {
      auto row = statement->step();
      if (!row) return std::unexpected(VaultError::index(row.error().message));
      if (!*row) return out;
      // Columns are checked from left to right, so if both are bad the error names the first one.
      // Rows already collected are dropped when an error is returned.
      for (const auto& [column, name] : {std::pair{0, first}, std::pair{1, second}}) {
        const ColumnType type = statement->column_type(column);
        if (type != ColumnType::Text) {
          // The cases put only text, blobs and NULL in these columns, so what is neither text nor
          // a blob is shown as null.
          const char* shown = type == ColumnType::Blob ? "a blob" : "null";
          return std::unexpected(
              VaultError::index("column " + std::string(name) + " holds " + shown + ", not text"));
        }
      }
      out.emplace_back(statement->column_text(0), statement->column_text(1));
    }
  }
};

TEST_F(RawRowsTest, ContentAndPathListingsAsTheEngineOrdersThem) {
  // A bad value must cause an error only if the plain query would return its row. A blob hash
  // whose entry has no path is removed by the join, so that listing still succeeds; the same hash
  // with a path makes it fail.
  const struct {
    const char* name;
    std::string sql;
  } cases[] = {
      {"plain", ""},
      {"a blob hash with a path",
       "INSERT INTO entry_current_blob VALUES ('e2', x'00', 1, NULL, 1);"
       "INSERT INTO paths VALUES ('p/e2', 'e2', 1);"},
      {"a blob hash without a path",
       "INSERT INTO entry_current_blob VALUES ('e0', x'00', 1, NULL, 1);"},
      {"two blob hashes, the later one in entry order written first",
       "INSERT INTO entry_current_blob VALUES ('e9', x'01', 1, NULL, 1), ('e1', x'00', 1, NULL, 1);"
       "INSERT INTO paths VALUES ('p/e9', 'e9', 1), ('p/e1', 'e1', 1);"},
      {"a blob entry id with the bytes of a text one and paths",
       "INSERT INTO entry_current_blob VALUES (CAST('e5' AS BLOB), 'h', 1, NULL, 1);"
       "INSERT INTO paths VALUES ('p/e5', 'e5', 1), ('p/x', CAST('e5' AS BLOB), 1);"},
      {"NULL entry ids",
       "INSERT INTO entry_current_blob VALUES (NULL, 'h', 1, NULL, 1), (NULL, 'i', 1, NULL, 1);"},
      {"a blob entry id of a path, sorted after a good one",
       "INSERT INTO paths VALUES ('zz', x'01', 1), ('z', x'02', 1);"},
      {"paths of NULL and blob text",
       "INSERT INTO paths VALUES (NULL, 'e7', 1), (x'61', 'e8', 1);"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are cleared but the schema stays, so the cases share one database and begin from
    // the same contents.
    if (!db().execute("DELETE FROM entry_current_blob; DELETE FROM paths; DELETE FROM entries")) {
      ADD_FAILURE() << "the tables could not be emptied";
      continue;
    }
    // Entries and paths are inserted against their sort order, kB before kA and b/2 before b/1, so
    // a reader that merely kept the insertion order would fail.
    index(kB, "core/blob-ref", R"({"blob":"hb","size":1})");
    index(kA, "core/blob-ref", R"({"blob":"ha","size":1})");
    index(kB, "core/path", R"({"path":"b/2","linked":true})");
    index(kB, "core/path", R"({"path":"b/1","linked":true})");
    index(kA, "core/path", R"({"path":"a","linked":true})");
    if (!c.sql.empty() && !db().execute(c.sql)) {
      ADD_FAILURE() << "the case's rows could not be written";
      continue;
    }

    const auto contents = reference(
        "SELECT DISTINCT b.entry_id, b.blob_hash FROM entry_current_blob b\n"
        "JOIN paths p ON p.entry_id = b.entry_id WHERE b.blob_hash IS NOT NULL\n"
        "ORDER BY b.entry_id",
        "entry_current_blob.entry_id", "entry_current_blob.blob_hash");
    const auto read_contents = index_entries_with_content(db());
    // Success or failure has to agree first, as the code below reads values or errors from both
    // results together.
    EXPECT_EQ(read_contents.has_value(), contents.has_value());
    if (read_contents.has_value() != contents.has_value()) continue;
    if (contents) {
      std::vector<std::pair<std::string, std::string>> got;
      for (const auto& row : *read_contents) got.emplace_back(row.entry_id, row.blob_hash);
      EXPECT_EQ(got, *contents);
    } else {
      EXPECT_EQ(read_contents.error().message(), contents.error().message());
    }

    // The empty prefix compares zero characters and so takes in the text paths, but a NULL path
    // drops out since substr of NULL is NULL. The prefix "b/" picks b/1 and b/2 alone, so bad rows
    // under other names must not make that read fail.
    for (const std::string prefix : {"", "b/", "z"}) {
      SCOPED_TRACE(prefix);
      const auto paths = reference("SELECT path, entry_id FROM paths WHERE substr(path, 1, " +
                                       std::to_string(sqlite_character_count(prefix)) + ") = '" +
                                       prefix + "' ORDER BY path",
                                   "paths.path", "paths.entry_id");
      const auto read_paths = index_paths_with_prefix(db(), prefix);
      EXPECT_EQ(read_paths.has_value(), paths.has_value());
      if (read_paths.has_value() != paths.has_value()) continue;
      if (paths) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& row : *read_paths) got.emplace_back(row.path, row.entry_id);
        EXPECT_EQ(got, *paths);
      } else {
        EXPECT_EQ(read_paths.error().message(), paths.error().message());
      }
    }
  }
}

TEST(NormalizePath, NfcAndRefusals) {
  // e followed by a combining accent becomes the single character é, so both spellings of a name
  // lead to the same path.
  EXPECT_EQ(normalize_path("e\xCC\x81/x"), "\xC3\xA9/x");
  // Nothing else is tidied: case, the .. segment and the trailing space stay as given.
  EXPECT_EQ(normalize_path("A/../b "), "A/../b ");
  EXPECT_EQ(normalize_path(""), std::unexpected(VaultError::malformed("empty path")));
  // The length is passed explicitly because a view made from the literal alone would end at the
  // NUL and hold just "a".
  EXPECT_EQ(normalize_path(std::string_view("a\0b", 3)),
            std::unexpected(VaultError::malformed("path contains NUL")));
}

}  // namespace
