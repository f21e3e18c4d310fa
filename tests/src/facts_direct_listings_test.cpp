// The model's listings read from the index rows' text against the generic route (each listing
// read as facts, then decoded): the same records, and for a broken index the same error.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "src/facts/decoded_listings.hpp"
#include "src/facts/read_decoded_listings.hpp"
#include "src/facts/read_model_listings.hpp"
#include "tests/src/facts_test_support.hpp"
#include "vault/cartulor/index/index_readers.hpp"

namespace kiv {
namespace {

using testing::entry_id;
using vault::cartulor::EntryContent;
using vault::cartulor::Fact;
using vault::cartulor::FactRow;
using vault::cartulor::FactRowsByKind;
using vault::cartulor::IndexedFact;
using vault::cartulor::PathEntry;
using vault::cartulor::VaultError;

// A row with its own texts.
struct StoredRow {
  std::string entry_id;
  std::string body;
  std::int64_t state_ns = 0;
};

// An index of rows by kind, in seq order. With `one_pass` it offers its rows in one pass, as the
// vault's index does; without, every listing is asked for by itself.
class RowReads final : public vault::cartulor::VaultReads {
 public:
  std::map<std::string, std::vector<StoredRow>, std::less<>> rows;
  bool one_pass = true;
  // The one pass fails with an error, where the reads by listing answer.
  bool one_pass_fails = false;
  bool contents_fail = false;

  std::expected<std::vector<EntryContent>, VaultError> entries_with_content() const override {
    if (contents_fail) return std::unexpected(VaultError::index("contents broken"));
    return std::vector<EntryContent>{{entry_id(1), vault::hordel::Hash::of("x")}};
  }
  std::expected<std::vector<Fact>, VaultError> latest_facts_of_kind(
      std::string_view kind) const override {
    return vault::cartulor::latest_facts_from_rows(kind, rows_of(kind));
  }
  std::expected<std::vector<IndexedFact>, VaultError> facts_of_kind(
      std::string_view kind) const override {
    return vault::cartulor::facts_from_rows(kind, rows_of(kind));
  }
  std::expected<std::vector<PathEntry>, VaultError> paths_with_prefix(
      std::optional<std::string_view>) const override {
    return std::vector<PathEntry>{{"space/s/a.md", entry_id(1).to_text()}};
  }
  std::expected<std::optional<FactRowsByKind>, VaultError> fact_rows_of_kinds(
      std::span<const std::string_view> kinds) const override {
    if (one_pass_fails) return std::unexpected(VaultError::index("the one pass fails"));
    if (!one_pass) return std::optional<FactRowsByKind>();
    FactRowsByKind grouped(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      for (const FactRow& row : rows_of(kinds[i])) {
        grouped.add(i, row.entry_id, row.body, row.state_ns);
      }
    }
    return grouped;
  }
  std::expected<std::string, VaultError> content_of_entry(std::string_view) const override {
    return std::string();
  }

 private:
  // Views of the stored rows, which outlive every read.
  std::vector<FactRow> rows_of(std::string_view kind) const {
    std::vector<FactRow> viewed;
    const auto found = rows.find(kind);
    if (found == rows.end()) return viewed;
    for (const StoredRow& row : found->second) {
      viewed.push_back({row.entry_id, row.body, row.state_ns});
    }
    return viewed;
  }
};

std::expected<DecodedListings, AppError> generic(RowReads reads) {
  reads.one_pass = false;
  auto listings = read_model_listings(reads);
  if (!listings) return std::unexpected(std::move(listings.error()));
  return decode_listings(std::move(*listings));
}

std::expected<DecodedListings, AppError> direct(const RowReads& reads) {
  auto listings = read_decoded_listings(reads);
  if (!listings) return std::unexpected(std::move(listings.error()));
  if (!*listings) throw std::logic_error("the direct route declined rows offered in one pass");
  return std::move(**listings);
}

StoredRow row(std::uint8_t entry, std::string body, std::int64_t state_ns = 0) {
  return {entry_id(entry).to_text(), std::move(body), state_ns};
}

RowReads sample() {
  RowReads reads;
  reads.rows["kiv/id"] = {
      row(2, R"({"profile":"p","id":"old","ext":"md"})"),
      row(1, R"({"profile":"p","id":1,"ext":"md","score":0.5})"),  // a float: the generic way
      row(3, R"({"profile":"p","id":"x","ext":"md","id":3})"),     // a key twice: the generic way
      row(4, R"({"\u0070rofile":"q","id":4,"ext":"md"})"),
      row(5, R"({"profile":"p","id":5})"),             // refused
      row(2, R"({"profile":"p","id":2,"ext":"md"})"),  // the newer fact of entry 2
  };
  reads.rows["kiv/profile"] = {row(1, R"({"name":"p","parse":{"k":[1,{"a":null}],"k":2}})")};
  reads.rows["core/mime"] = {row(1, R"({"mime_type":"text/plain"})"), row(2, R"({"mime_type":7})"),
                             row(3, R"({"mime_type":7,"mime_type":"a/b"})"),
                             row(4, R"({"mime_type":"a/b","mime_type":null})")};
  reads.rows["kiv/extraction"] = {row(3, R"({"of":"x","tool":"t","tool_version":"1"})", 9),
                                  row(3, R"({"of":"x","tool":"t"})", 10)};
  reads.rows["core/blob-ref"] = {row(1, R"({"hash":"h"})", 4), row(1, R"({})", 6)};
  reads.rows["kiv/vault"] = {row(2, R"({"protocol":"0.4"})"), row(1, R"({"protocol":1})")};
  return reads;
}

TEST(DirectListings, GiveTheRecordsOfTheGenericRoute) {
  const RowReads reads = sample();
  const auto expected = generic(reads);
  const auto read = direct(reads);
  ASSERT_TRUE(expected);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, *expected);
  // The sample means something: records kept and dropped on both routes.
  EXPECT_EQ(read->idents.size(), 4u);
  EXPECT_EQ(read->mime_types.size(), 2u);
  EXPECT_EQ(read->extractions.size(), 1u);
  EXPECT_EQ(read->blob_refs.size(), 2u);
  EXPECT_FALSE(read->first_marker_protocol.has_value());
}

// A failed one pass is not the answer: the listings are read one by one, and their answer holds.
TEST(DirectListings, AFailedOnePassLeavesTheReadsByListing) {
  RowReads reads = sample();
  reads.one_pass_fails = true;
  auto declined = read_decoded_listings(reads);
  ASSERT_TRUE(declined);
  EXPECT_FALSE(declined->has_value());
  auto listings = read_model_listings(reads);
  ASSERT_TRUE(listings);
  const auto expected = generic(sample());
  ASSERT_TRUE(expected);
  EXPECT_EQ(decode_listings(std::move(*listings)), *expected);
}

TEST(DirectListings, ABrokenRowGivesTheErrorOfTheGenericRoute) {
  const struct {
    const char* kind;
    StoredRow broken;
  } cases[] = {
      {"kiv/id", row(9, R"({"profile":"p",)")},
      {"jot/index", row(9, R"([])")},
      {"kiv/space", {"not-an-id", R"({"name":"s"})", 0}},
      {"core/mime", row(9, R"({"mime_type":"a/b"} x)")},
      {"kiv/extraction", row(9, R"({"of":"\ud800"})")},
      {"core/blob-ref", row(9, R"({"n":1e999})")},
      {"kiv/vault", row(9, "")},
  };
  for (const bool contents_fail : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + (contents_fail ? ", contents failing" : ""));
      RowReads reads = sample();
      reads.contents_fail = contents_fail;
      reads.rows[c.kind].push_back(c.broken);
      const auto expected = generic(reads);
      const auto read = direct(reads);
      EXPECT_FALSE(expected);
      if (expected) continue;
      EXPECT_FALSE(read);
      if (read) continue;
      EXPECT_EQ(read.error().message(), expected.error().message());
    }
  }
}

}  // namespace
}  // namespace kiv
