// The synthetic vault of mkvault: it opens, the index holds every fact it lists (a fact blob
// that does not parse would be skipped), and a seed always gives the same vault.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "tests/vault/temp_dir.hpp"
#include "tests/vault/vault_fixture.hpp"
#include "tools/mkvault/synthetic_vault.hpp"
#include "vault/cartulor/vault/open_vault.hpp"

namespace {

using vault_test::sql_rows;
using vault_test::TempDir;

// Writes a vault into dir and hands back the writer's summary. A failure is recorded with EXPECT,
// because ASSERT cannot be used in a function that returns a value, and the caller then gets an
// empty summary instead of reading a failed result.
mkvault::SyntheticSummary write(std::size_t jots, std::uint64_t seed, const TempDir& dir) {
  auto written = mkvault::write_synthetic_vault({jots, seed}, dir.path());
  EXPECT_TRUE(written) << written.error();
  return written ? *written : mkvault::SyntheticSummary{};
}

class SyntheticVault : public ::testing::Test {
 protected:
  static constexpr std::size_t kJots = 250;
  // Runs anew for each test in its own directory, so a test may change the vault without touching
  // the next one. The seed 3 is fixed, which keeps the counts the same from run to run.
  void SetUp() override { summary_ = write(kJots, 3, dir_); }

  TempDir dir_;
  mkvault::SyntheticSummary summary_;
};

// Compares three views of the same vault: the writer's summary, the rows of index.db read by SQL,
// and the answers of the opened vault.
TEST_F(SyntheticVault, OpensWithEveryFactIndexed) {
  EXPECT_EQ(summary_.states, 3u);
  // The open comes before the SQL below because opening is what brings index.db up to the head.
  auto vault = vault::cartulor::open_vault(dir_.path());
  ASSERT_TRUE(vault) << vault.error().message();

  const auto database = dir_.path() / "index.db";
  EXPECT_EQ(sql_rows(database, "SELECT count(*) FROM facts"),
            std::vector<std::string>{std::to_string(summary_.facts)});
  // The lines take the form in which sql_rows joins columns, so a kind a/b with 7 facts becomes
  // "a/b|7". The comparison also needs facts_by_kind to iterate in the order of ORDER BY kind.
  std::vector<std::string> by_kind;
  for (const auto& [kind, count] : summary_.facts_by_kind) {
    by_kind.push_back(kind + "|" + std::to_string(count));
  }
  EXPECT_EQ(sql_rows(database, "SELECT kind, count(*) FROM facts GROUP BY kind ORDER BY kind"),
            by_kind);

  // Every body reads back through the index, and each entry keeps its newest fact per kind.
  for (const auto& [kind, entries] : summary_.entries_by_kind) {
    SCOPED_TRACE(kind);
    auto latest = vault->latest_facts_of_kind(kind);
    // EXPECT with continue lets the remaining kinds be checked after one has failed.
    EXPECT_TRUE(latest) << latest.error().message();
    if (!latest) continue;
    EXPECT_EQ(latest->size(), entries);
  }
  EXPECT_EQ(summary_.entries_by_kind.at("kiv/id"), kJots);
  EXPECT_GT(summary_.facts_by_kind.at("jot/index"), kJots) << "some jots are indexed again";
  for (const std::string_view kind : {"kiv/applied", "kiv/attachment", "kiv/extraction",
                                      "obsidian/index", "kiv/profile", "kiv/vault"}) {
    EXPECT_TRUE(summary_.entries_by_kind.contains(std::string(kind))) << kind;
  }

  // nullopt sets no prefix, so the whole path list comes back. Its size equals the core/path count
  // as long as each of those facts gives one listed path.
  auto paths = vault->paths_with_prefix(std::nullopt);
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->size(), summary_.facts_by_kind.at("core/path"));

  // A jot index that lacks any of its thirteen keys would be dropped by the model.
  static constexpr std::array<std::string_view, 13> kIndexKeys = {"jots_version",
                                                                  "tags",
                                                                  "categories",
                                                                  "references",
                                                                  "unresolved_references",
                                                                  "file_references",
                                                                  "cross_file_references",
                                                                  "resources",
                                                                  "inter_jot_resources",
                                                                  "urls",
                                                                  "bookmarks",
                                                                  "todos",
                                                                  "diagnostics_count"};
  auto indexes = vault->latest_facts_of_kind("jot/index");
  ASSERT_TRUE(indexes);
  for (const auto& fact : *indexes) {
    // The size and the thirteen contains checks together demand exactly these keys: one extra key
    // fails here, one missing key fails in the loop.
    ASSERT_EQ(fact.body.size(), kIndexKeys.size());
    for (const auto key : kIndexKeys) ASSERT_TRUE(fact.body.contains(key)) << key;
  }
}

TEST(SyntheticVaultSeed, TheSeedAloneDecidesTheVault) {
  TempDir first;
  TempDir again;
  TempDir other;
  const auto a = write(50, 11, first);
  const auto b = write(50, 11, again);
  const auto c = write(50, 12, other);
  // Comparing heads is enough to compare the chains, since a head is the hash of the newest state.
  EXPECT_EQ(a.head, b.head);
  EXPECT_EQ(a.facts_by_kind, b.facts_by_kind);
  EXPECT_NE(a.head, c.head);
}

TEST(SyntheticVaultSeed, SequentialIdsNumberTheEntriesAndChangeNothingElse) {
  TempDir random_ids;
  TempDir sequential;
  const auto a = write(60, 5, random_ids);
  // Calls the writer directly, because write() passes only a jot count and a seed and cannot set
  // the third field.
  auto written = mkvault::write_synthetic_vault({60, 5, true}, sequential.path());
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->facts_by_kind, a.facts_by_kind);
  EXPECT_EQ(written->entries_by_kind, a.entries_by_kind);

  auto vault = vault::cartulor::open_vault(sequential.path());
  ASSERT_TRUE(vault) << vault.error().message();
  const auto ids = sql_rows(sequential.path() / "index.db", "SELECT id FROM entries ORDER BY id");
  // Guards front(), which is undefined on an empty vector.
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), "00000001-0000-7000-8000-000000000000");
  // The numbers have a fixed width and lowercase hex digits, so text order is numeric order and
  // row i must carry the number i + 1.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::string number(8, '0');
    // Fills the digits from the right, four bits at a time. For i = 25, n is 26: number[7] becomes
    // 'a', n shifts to 1, number[6] becomes '1', and the rest stay '0', giving 0000001a.
    for (std::size_t n = i + 1, d = 8; d-- > 0; n >>= 4) number[d] = "0123456789abcdef"[n & 15];
    ASSERT_EQ(ids[i], number + "-0000-7000-8000-000000000000");
  }
}

// With no jots there is still one state, and it carries the single kiv/vault marker. The kiv/id
// kind is then absent from the map, not present with a count of zero.
TEST(SyntheticVaultSize, NoJotsStillMakesAVault) {
  TempDir dir;
  const auto summary = write(0, 1, dir);
  EXPECT_EQ(summary.states, 1u);
  EXPECT_FALSE(summary.entries_by_kind.contains("kiv/id"));
  auto vault = vault::cartulor::open_vault(dir.path());
  ASSERT_TRUE(vault) << vault.error().message();
  auto markers = vault->latest_facts_of_kind("kiv/vault");
  ASSERT_TRUE(markers);
  EXPECT_EQ(markers->size(), 1u);
}

// One jot above the limit gives an error that names the limit; the count is not silently lowered.
TEST(SyntheticVaultSize, TooManyJotsIsRefused) {
  TempDir dir;
  const auto written =
      mkvault::write_synthetic_vault({mkvault::kMaxSyntheticJots + 1, 1}, dir.path());
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "at most 10000000 jots");
}

}  // namespace
