/*
 * Runs the SQLite wrapper against real databases, in memory except where file naming is the
 * subject. Each test opens its own connection, prepares statements from it, binds, runs or steps
 * them and reads the columns back. Engine failures are expected as error results, while misuse by
 * the caller is expected as std::logic_error.
 */
#include "platform/sqlite/sqlite.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::sqlite::Connection;

Connection memory() {
  auto db = Connection::open_in_memory();
  EXPECT_TRUE(db.has_value());
  return std::move(*db);
}

TEST(Sqlite, BindStepAndReadColumns) {
  Connection db = memory();
  ASSERT_TRUE(db.execute("CREATE TABLE t (n INTEGER, s TEXT); CREATE TABLE u (x);"));
  // Stores -1, 0 and 1, with NULL text in the middle row alone. A binding left over from an
  // earlier round would show up in the sizes read back.
  for (int round = 0; round < 3; ++round) {
    // The same cached statement is reused; each use starts with fresh bindings.
    auto insert = db.prepare("INSERT INTO t (n, s) VALUES (?1, ?2)");
    ASSERT_TRUE(insert);
    ASSERT_TRUE(insert->bind(1, std::int64_t{round - 1}));
    if (round == 1) {
      ASSERT_TRUE(insert->bind_null(2));
    } else {
      // The explicit length keeps the embedded NUL; the size of 3 checked below proves the text
      // was not cut at it.
      ASSERT_TRUE(insert->bind(2, std::string_view("a\0b", 3)));
    }
    ASSERT_TRUE(insert->run());
    EXPECT_EQ(db.changes(), 1);
  }
  auto select = db.prepare("SELECT n, s FROM t ORDER BY n");
  ASSERT_TRUE(select);
  std::vector<std::string> rows;
  while (true) {
    // The result has two layers: the outer one says whether the step succeeded, the inner one
    // whether there is a row.
    auto row = select->step();
    ASSERT_TRUE(row);
    if (!*row) break;
    auto text = select->column_optional_text(1);
    rows.push_back(std::to_string(select->column_int64(0)) + ":" +
                   (text ? std::to_string(text->size()) : "null"));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"-1:3", "0:null", "1:3"}));
}

// A borrowed text is stored as its bytes when the statement runs; the buffer may change after.
TEST(Sqlite, BorrowedTextIsStoredWhenTheStatementRuns) {
  Connection db = memory();
  ASSERT_TRUE(db.execute("CREATE TABLE t (s TEXT)"));
  std::string buffer("x\0yz", 4);
  {
    auto insert = db.prepare("INSERT INTO t (s) VALUES (?1)");
    ASSERT_TRUE(insert);
    ASSERT_TRUE(insert->bind_borrowed(1, buffer));
    ASSERT_TRUE(insert->run());
  }
  // Changed only after run(), because a borrowed binding may refer to this buffer until then.
  buffer.assign("changed");
  auto select = db.prepare("SELECT s FROM t");
  ASSERT_TRUE(select);
  ASSERT_TRUE(select->step().value_or(false));
  EXPECT_EQ(select->column_text(0), std::string_view("x\0yz", 4));
}

TEST(Sqlite, ErrorsCarryTheEnginesMessage) {
  Connection db = memory();
  auto bad = db.prepare("SELEC 1");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "near \"SELEC\": syntax error");
  // The first statement succeeds, so the error must come from a later one in the batch.
  auto batch = db.execute("CREATE TABLE t (x); CREATE TABLE t (x);");
  ASSERT_FALSE(batch);
  EXPECT_EQ(batch.error().message, "table t already exists");
}

TEST(Sqlite, NestedUseOfOneStatementIsAFault) {
  Connection db = memory();
  auto first = db.prepare("SELECT 1");
  ASSERT_TRUE(first);
  // The first statement is still alive, so the same SQL text asks for a cached statement already
  // in use.
  EXPECT_THROW((void)db.prepare("SELECT 1"), std::logic_error);
}

TEST(Sqlite, FileNamesAreNeverUris) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kiv-sqlite-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  // The name under test is relative, so the working directory decides where its file lands. Read
  // as a URI, the name would ask for an in-memory database and leave no file to find.
  std::filesystem::current_path(dir);
  {
    auto db = Connection::open("file:index.db?mode=memory");
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("CREATE TABLE t (x);"));
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "file:index.db?mode=memory"));
  // Restored before the removal, so the process is not left inside a deleted directory.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}

}  // namespace
