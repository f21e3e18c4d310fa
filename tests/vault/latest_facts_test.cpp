// The newest fact per entry is picked in C++ from one pass over a kind's rows, and the model's
// listings may come from one pass over all facts. Both must give exactly what the grouped join
// over the index gives: the same facts, in the same order, and the same first error.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/parse.hpp"
#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/index/fact_from_row.hpp"
#include "vault/cartulor/index/index_fact.hpp"
#include "vault/cartulor/index/index_readers.hpp"
#include "vault/cartulor/index/schema.hpp"

namespace {

using platform::sqlite::Connection;
using namespace vault::cartulor;

constexpr std::array<std::string_view, 3> kKinds = {"kiv/jot", "jot/index", "kiv/id"};

// Entry ids whose text order differs from the order in which they are first indexed.
const std::array<std::string, 5> kEntries = {
    "01890a5d-ac96-7ccc-8ccc-b302099a8050", "01890a5d-ac96-7aaa-8aaa-b302099a8051",
    "01890a5d-ac96-7eee-8eee-b302099a8052", "01890a5d-ac96-7bbb-8bbb-b302099a8053",
    "01890a5d-ac96-7ddd-8ddd-b302099a8054"};

class LatestFactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Connection::open_in_memory();
    ASSERT_TRUE(opened);
    db_.emplace(std::move(*opened));
    ASSERT_TRUE(create_schema(db()));
  }

  Connection& db() { return *db_; }

  void index(const std::string& entry, std::string_view kind, const std::string& body,
             std::int64_t state_ns) {
    auto parsed = platform::json::parse(body);
    ASSERT_TRUE(parsed) << body;
    auto id = parse_entry_id(entry);
    ASSERT_TRUE(id);
    ASSERT_TRUE(index_fact(db(), Fact{*id, std::string(kind), parsed->as_object()}, state_ns));
  }

  // A row written past index_fact, with any texts and classes.
  void insert_raw(const std::string& values) {
    ASSERT_TRUE(
        db().execute("INSERT INTO facts (entry_id, kind, body, state_ns) VALUES " + values));
  }

  // Facts of several kinds, several per entry, interleaved and written in no particular order.
  void index_mixed_facts() {
    std::uint64_t seed = 7;
    for (int n = 0; n < 60; ++n) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      const std::string& entry = kEntries[(seed >> 33) % kEntries.size()];
      const std::string_view kind = kKinds[(seed >> 41) % kKinds.size()];
      index(entry, kind, R"({"n":)" + std::to_string(n) + "}", 1000 + n);
    }
  }

  // The grouped join over the index, read here row by row as the reference.
  std::expected<std::vector<Fact>, VaultError> by_join(std::string_view kind) {
    auto statement = db().prepare(
        "SELECT f.entry_id, f.kind, f.body FROM facts f\n"
        "         JOIN (SELECT entry_id, MAX(seq) AS mseq FROM facts\n"
        "               WHERE kind = ?1 GROUP BY entry_id) m\n"
        "           ON f.entry_id = m.entry_id AND f.seq = m.mseq\n"
        "         ORDER BY f.entry_id");
    EXPECT_TRUE(statement && statement->bind(1, kind));
    std::vector<Fact> facts;
    for (;;) {
      auto row = statement->step();
      EXPECT_TRUE(row);
      if (!row || !*row) return facts;
      auto fact = fact_from_row(statement->column_text(0), statement->column_text(1),
                                statement->column_text(2));
      if (!fact) return std::unexpected(fact.error());
      facts.push_back(std::move(*fact));
    }
  }

  std::optional<Connection> db_;
};

TEST_F(LatestFactsTest, NewestPerEntryInEntryOrderAsTheJoinGives) {
  index_mixed_facts();
  for (const std::string_view kind : kKinds) {
    SCOPED_TRACE(kind);
    auto expected = by_join(kind);
    EXPECT_TRUE(expected);
    if (!expected) continue;
    EXPECT_FALSE(expected->empty());
    if (expected->empty()) continue;
    auto latest = index_latest_facts_of_kind(db(), kind);
    EXPECT_TRUE(latest) << latest.error().message();
    if (!latest) continue;
    EXPECT_EQ(*latest, *expected);
  }
  auto none = index_latest_facts_of_kind(db(), "kiv/none");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST_F(LatestFactsTest, OnePassGivesWhatEachReaderGives) {
  index_mixed_facts();
  const std::array<std::string_view, 4> asked = {"jot/index", "kiv/none", "kiv/jot", "kiv/id"};
  auto grouped = index_fact_rows_of_kinds(db(), asked);
  ASSERT_TRUE(grouped);
  ASSERT_TRUE(*grouped);
  ASSERT_EQ((*grouped)->size(), asked.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(asked[i]);
    auto latest = latest_facts_from_rows(asked[i], (**grouped)[i]);
    auto every = facts_from_rows(asked[i], (**grouped)[i]);
    EXPECT_TRUE(latest && every);
    if (!(latest && every)) continue;
    EXPECT_EQ(*latest, index_latest_facts_of_kind(db(), asked[i]).value());
    EXPECT_EQ(*every, index_facts_of_kind(db(), asked[i]).value());
  }
}

TEST_F(LatestFactsTest, OnlyTheNewestRowsCanFailAndTheFirstByEntryWins) {
  // Bad bodies behind newer good ones are never read; of two bad newest rows the one whose entry
  // id sorts first reports, as the join lists it first.
  index(kEntries[0], "kiv/jot", R"({"n":1})", 1);
  insert_raw("('" + kEntries[1] + "', 'kiv/jot', 'not json', 2)");
  index(kEntries[1], "kiv/jot", R"({"n":2})", 3);
  insert_raw("('" + kEntries[2] + "', 'kiv/jot', '{', 4)");
  insert_raw("('" + kEntries[3] + "', 'kiv/jot', '[1]', 5)");

  auto expected = by_join("kiv/jot");
  ASSERT_FALSE(expected);
  EXPECT_EQ(expected.error().message(), "index error: fact body is not an object")
      << "the reference itself";
  const std::array<std::string_view, 1> asked = {"kiv/jot"};
  auto grouped = index_fact_rows_of_kinds(db(), asked);
  ASSERT_TRUE(grouped && *grouped);
  for (const auto& latest : {index_latest_facts_of_kind(db(), "kiv/jot"),
                             latest_facts_from_rows("kiv/jot", (**grouped)[0])}) {
    EXPECT_FALSE(latest);
    if (latest) continue;
    EXPECT_EQ(latest.error().message(), expected.error().message());
  }
  // Every fact is read in seq order, so the superseded bad row is the first to fail there.
  auto every = facts_from_rows("kiv/jot", (**grouped)[0]);
  ASSERT_FALSE(every);
  EXPECT_EQ(every.error().message(), index_facts_of_kind(db(), "kiv/jot").error().message());
  EXPECT_TRUE(every.error().message().starts_with("index error: fact body from JSON: "))
      << every.error().message();
}

TEST_F(LatestFactsTest, ColumnsOfAnotherClassAreReportedAsTheJoinReportsThem) {
  struct Case {
    const char* name;
    std::string rows;
    std::optional<std::string> error;  // none: the read succeeds
  };
  const Case cases[] = {
      {"blob body of the newest fact",
       "('" + kEntries[0] + "', 'kiv/jot', '{}', 1), ('" + kEntries[0] +
           "', 'kiv/jot', X'7B7D', 2)",
       "index error: column facts.body holds a blob, not text"},
      {"blob body behind a newer text one",
       "('" + kEntries[0] + "', 'kiv/jot', X'7B7D', 1), ('" + kEntries[0] +
           "', 'kiv/jot', '{}', 2)",
       std::nullopt},
      {"blob entry id", "('" + kEntries[0] + "', 'kiv/jot', '{}', 1), (X'01', 'kiv/jot', '{}', 2)",
       "index error: column facts.entry_id holds a blob, not text"},
      {"kind as a blob is another kind", "(X'01', CAST('kiv/jot' AS BLOB), X'00', 1)",
       std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    if (!db().execute("DELETE FROM facts")) {
      ADD_FAILURE() << "the facts table could not be emptied";
      continue;
    }
    insert_raw(test.rows);
    auto expected = by_join("kiv/jot");
    auto latest = index_latest_facts_of_kind(db(), "kiv/jot");
    if (!test.error) {
      EXPECT_TRUE(latest) << latest.error().message();
      if (!latest) continue;
      if (expected) {
        EXPECT_EQ(*latest, *expected);
      }
      const std::array<std::string_view, 1> asked = {"kiv/jot"};
      auto grouped = index_fact_rows_of_kinds(db(), asked);
      EXPECT_TRUE(grouped);
      if (!grouped) continue;
      continue;
    }
    EXPECT_FALSE(latest);
    if (latest) continue;
    EXPECT_EQ(latest.error().message(), *test.error);
    // One pass declines rather than guess which error the readers would report.
    const std::array<std::string_view, 1> asked = {"kiv/jot"};
    auto grouped = index_fact_rows_of_kinds(db(), asked);
    EXPECT_TRUE(grouped);
    if (!grouped) continue;
    EXPECT_FALSE(*grouped);
  }
}

}  // namespace

namespace {

TEST(FactRowsByKind, KeepsEveryTextWhereverTheRowsGo) {
  // Texts of every size against the store's blocks: empty, small, one that fills the rest of a
  // block, and ones longer than a block; then the whole moved, as the reads return it.
  std::vector<std::string> texts = {"",
                                    "a",
                                    std::string(300'000, 'b'),
                                    "c",
                                    std::string(262'143, 'd'),
                                    "ef",
                                    std::string(1 << 20, 'g')};
  std::optional<FactRowsByKind> rows(std::in_place, 2);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    rows->add(i % 2, texts[i], texts[texts.size() - 1 - i], static_cast<std::int64_t>(i));
  }
  const FactRowsByKind moved = std::move(*rows);
  rows.reset();
  ASSERT_EQ(moved.size(), 2u);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const FactRow& row = moved[i % 2].at(i / 2);
    EXPECT_EQ(row.entry_id, texts[i]);
    EXPECT_EQ(row.body, texts[texts.size() - 1 - i]);
    EXPECT_EQ(row.state_ns, static_cast<std::int64_t>(i));
  }
}

}  // namespace
