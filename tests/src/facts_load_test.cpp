// The load step around the model build: the order of its reads through a view of the vault, and
// opening the configured vault.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "src/facts/open_configured_vault.hpp"
#include "src/facts/read_model_listings.hpp"
#include "tests/src/facts_test_support.hpp"
#include "tests/vault/temp_dir.hpp"

namespace kiv {
namespace {

using testing::entry_id;
using testing::fact;
using vault::cartulor::EntryContent;
using vault::cartulor::Fact;
using vault::cartulor::IndexedFact;
using vault::cartulor::PathEntry;
using vault::cartulor::VaultError;

// Answers every listing with one fact whose body names the kind, and records what was asked.
class RecordingReads final : public vault::cartulor::VaultReads {
 public:
  // Mutable because the reads are const in the interface and still have to leave their trace here,
  // in the order of the calls.
  mutable std::vector<std::string> asked;
  // Compared with the whole recorded name, so a listing of every fact needs its prefix: "every
  // core/blob-ref", not "core/blob-ref".
  std::string failing;  // the read that fails, by the name recorded for it

  std::expected<std::vector<EntryContent>, VaultError> entries_with_content() const override {
    if (!record("contents")) return std::unexpected(VaultError::index("broken"));
    return std::vector<EntryContent>{{entry_id(1), vault::hordel::Hash::of("x")}};
  }
  std::expected<std::vector<Fact>, VaultError> latest_facts_of_kind(
      std::string_view kind) const override {
    if (!record(std::string(kind))) return std::unexpected(VaultError::index("broken"));
    return std::vector<Fact>{tagged(kind)};
  }
  std::expected<std::vector<IndexedFact>, VaultError> facts_of_kind(
      std::string_view kind) const override {
    // The "every " prefix keeps this listing apart from latest_facts_of_kind for the same kind. It
    // fails with not_found where the other reads give an index error, so a test can see that the
    // error handed on is the one from the failing read.
    if (!record("every " + std::string(kind))) {
      return std::unexpected(VaultError::not_found("gone"));
    }
    return std::vector<IndexedFact>{{tagged(kind), 5}};
  }
  std::expected<std::vector<PathEntry>, VaultError> paths_with_prefix(
      std::optional<std::string_view> prefix) const override {
    // A given prefix becomes part of the recorded name, so plain "paths" in a test's expectation
    // also proves that no prefix was passed.
    if (!record(prefix ? "paths " + std::string(*prefix) : "paths")) {
      return std::unexpected(VaultError::index("broken"));
    }
    return std::vector<PathEntry>{{"p", entry_id(1).to_text()}};
  }
  // Neither recorded nor able to fail: a call to it would not show in the list of reads.
  std::expected<std::string, VaultError> content_of_entry(std::string_view) const override {
    return std::string();
  }

 private:
  // Appends the name before comparing it, so a failing read is itself counted in the list. Returns
  // false for the read that should fail.
  bool record(std::string name) const {
    asked.push_back(name);
    return name != failing;
  }
  // Puts the kind in both the fact and its JSON body, which lets a test trace a fact back to the
  // read that produced it. The kind is inserted without escaping, so it must hold no quotes or
  // backslashes.
  static Fact tagged(std::string_view kind) {
    return fact(entry_id(1), std::string(kind), R"({"kind":")" + std::string(kind) + R"("})");
  }
};

// Comparing the whole list checks order, number and kind of the seventeen reads at once; a
// repeated or additional recorded read fails it as well. Only extractions and blob references are
// read with every fact, the other kinds with the latest ones.
TEST(ReadModelListings, ReadsEveryListingOnceInTheFixedOrder) {
  RecordingReads reads;
  const auto listings = read_model_listings(reads);
  ASSERT_TRUE(listings);
  EXPECT_EQ(
      reads.asked,
      (std::vector<std::string>{
          "paths", "kiv/id", "kiv/jot", "jot/index", "kiv/applied", "obsidian/index", "kiv/profile",
          "kiv/counter", "kiv/attachment", "core/mime", "contents", "kiv/space", "kiv/template",
          "kiv/saved-query", "every kiv/extraction", "every core/blob-ref", "kiv/vault"}));
  // Each listing lands in its own field.
  const auto kind_of = [](const std::vector<Fact>& facts) { return facts.at(0).kind; };
  // These fields all hold lists of the same type, so two swapped assignments would still compile;
  // only the kind inside each fact gives them away. An empty listing makes at(0) throw.
  EXPECT_EQ(kind_of(listings->idents), "kiv/id");
  EXPECT_EQ(kind_of(listings->births), "kiv/jot");
  EXPECT_EQ(kind_of(listings->parsed_indexes), "jot/index");
  EXPECT_EQ(kind_of(listings->applied_overlays), "kiv/applied");
  EXPECT_EQ(kind_of(listings->obsidian_indexes), "obsidian/index");
  EXPECT_EQ(kind_of(listings->profiles), "kiv/profile");
  EXPECT_EQ(kind_of(listings->counters), "kiv/counter");
  EXPECT_EQ(kind_of(listings->attachments), "kiv/attachment");
  EXPECT_EQ(kind_of(listings->mime_types), "core/mime");
  EXPECT_EQ(kind_of(listings->spaces), "kiv/space");
  EXPECT_EQ(kind_of(listings->templates), "kiv/template");
  EXPECT_EQ(kind_of(listings->saved_queries), "kiv/saved-query");
  // These two listings carry a state time beside each fact, so the kind sits one level deeper.
  EXPECT_EQ(listings->extractions.at(0).fact.kind, "kiv/extraction");
  EXPECT_EQ(listings->blob_refs.at(0).fact.kind, "core/blob-ref");
  EXPECT_EQ(kind_of(listings->vault_markers), "kiv/vault");
  EXPECT_EQ(listings->paths.size(), 1u);
  EXPECT_EQ(listings->contents.size(), 1u);
}

// Each count is the position of the failing read in the fixed order, that read included:
// "kiv/profile" is the seventh, so exactly seven names are recorded and nothing after it is asked
// for. The messages show that an index error and a not-found error keep their different wording.
TEST(ReadModelListings, TheFirstFailedReadEndsIt) {
  const struct {
    const char* failing;
    std::size_t reads;
    const char* message;
  } cases[] = {
      {"paths", 1, "substrate: index error: broken"},
      {"kiv/profile", 7, "substrate: index error: broken"},
      {"contents", 11, "substrate: index error: broken"},
      {"every core/blob-ref", 16, "not found: gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    RecordingReads reads;
    reads.failing = c.failing;
    const auto listings = read_model_listings(reads);
    EXPECT_FALSE(listings);
    // Skips to the next case, since error() may not be called on a result that holds a value.
    if (listings) continue;
    EXPECT_EQ(listings.error().message(), c.message);
    EXPECT_EQ(reads.asked.size(), c.reads);
  }
}

// A path that doesn't exist, a directory without cella/ and one with cella/ but no head all give
// the same message, so a caller needs to handle only one form.
TEST(OpenConfiguredVault, AMissingVaultIsOneMessage) {
  vault_test::TempDir dir;
  // Creates both levels at once and leaves cella empty, which sets up the case without a head.
  std::filesystem::create_directories(dir.path() / "with-cella" / "cella");
  const struct {
    std::string vault;
    std::string shown;
  } cases[] = {
      {(dir.path() / "absent").string(), (dir.path() / "absent").string()},
      {dir.path().string(), dir.path().string()},                                    // no cella/
      {(dir.path() / "with-cella").string(), (dir.path() / "with-cella").string()},  // no head
      {(dir.path() / "bad\xFFname").string(), (dir.path() / "bad\xEF\xBF\xBDname").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vault);
    Config config;
    config.vault = c.vault;
    const auto opened = open_configured_vault(std::move(config));
    EXPECT_FALSE(opened);
    if (opened) continue;
    // The message has to be valid UTF-8: the byte FF in the last path can't occur in UTF-8 and is
    // shown as EF BF BD, the replacement character. The other paths appear unchanged.
    EXPECT_EQ(opened.error().message(),
              "not found: no kiv vault at " + c.shown + " (run `kiv init` first)");
  }
}

}  // namespace
}  // namespace kiv
