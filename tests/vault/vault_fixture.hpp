#pragma once
// Fixture vaults for the vault tests: written with mkvault_lib from a JSON description, and
// index.db inspected through a connection of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite/sqlite.hpp"
#include "tools/mkvault/description.hpp"
#include "tools/mkvault/vault_writer.hpp"

namespace vault_test {

inline const std::string kEntryA = "01890a5d-ac96-774b-bcce-b302099a8057";
inline const std::string kEntryB = "01890a5d-ac96-7bbb-8ccc-b302099a8058";
inline const std::string kEntryC = "01890a5d-ac96-7ccc-8ccc-b302099a8059";

inline mkvault::WrittenVault write_fixture(std::string_view description,
                                           const std::filesystem::path& dir) {
  auto parsed = mkvault::parse_description(description);
  EXPECT_TRUE(parsed) << parsed.error();
  if (!parsed) return {};
  auto written = mkvault::write_vault(*parsed, dir);
  EXPECT_TRUE(written) << written.error();
  return written ? *written : mkvault::WrittenVault{};
}

// A fact of a description: {"kind":...,"entry":...,"body":...}, the body given as JSON text.
inline std::string fact(std::string_view kind, std::string_view entry,
                        std::string_view body = "{}") {
  return std::string(R"({"kind":")") + std::string(kind) + R"(","entry":")" + std::string(entry) +
         R"(","body":)" + std::string(body) + "}";
}

// Every row of `sql` run on the database file, columns joined by "|", NULL shown as "NULL".
inline std::vector<std::string> sql_rows(const std::filesystem::path& database,
                                         const std::string& sql) {
  std::vector<std::string> out;
  auto db = platform::sqlite::Connection::open(database.string());
  EXPECT_TRUE(db);
  if (!db) return out;
  auto statement = db->prepare(sql);
  EXPECT_TRUE(statement) << sql << ": " << statement.error().message;
  if (!statement) return out;
  for (;;) {
    auto row = statement->step();
    EXPECT_TRUE(row);
    if (!row || !*row) break;
    std::string line;
    for (int column = 0; column < statement->column_count(); ++column) {
      if (column) line += '|';
      line += statement->column_type(column) == platform::sqlite::ColumnType::Null
                  ? std::string("NULL")
                  : std::string(statement->column_text(column));
    }
    out.push_back(line);
  }
  return out;
}

inline void run_sql(const std::filesystem::path& database, const std::string& batch) {
  auto db = platform::sqlite::Connection::open(database.string());
  ASSERT_TRUE(db);
  auto done = db->execute(batch);
  ASSERT_TRUE(done) << done.error().message;
}

}  // namespace vault_test
