// The model assembled from listings: where each kind's records go, which facts are left out, and
// the vault marker check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/facts/build_model_from_listings.hpp"
#include "src/facts/check_vault_protocol.hpp"
#include "tests/src/facts_test_support.hpp"

namespace kiv {
namespace {

using testing::entry_id;
using testing::fact;
using vault::cartulor::IndexedFact;

// Builds a model from hand-made listings and compares its maps with expected values, then runs the
// protocol check on models that hold nothing but a protocol. A test fills the listings it cares
// about, calls the fixture's build once, and reads the returned model. Bodies are written as JSON
// text and go through the support header's fact(), so a malformed literal throws instead of
// passing for a rejected record. Paths matter throughout, because some kinds are kept only when
// their entry also has a path.
constexpr const char* kParsedIndex =
    R"({"jots_version":"1","tags":["t"],"categories":[],"references":[],)"
    R"("unresolved_references":[],"file_references":[],"cross_file_references":[],)"
    R"("resources":[],"inter_jot_resources":[],"urls":[],"bookmarks":["b"],"todos":[],)"
    R"("diagnostics_count":2})";

class ModelBuild : public ::testing::Test {
 protected:
  // Entries 1 to 9 have paths; 20 has none.
  void SetUp() override {
    // The loop number becomes the last byte of the id, so entries 1 to 9 sort in numeric order. A
    // test that assigns listings.paths replaces these rows instead of adding to them.
    for (std::uint8_t n = 1; n <= 9; ++n) {
      listings.paths.push_back({"jots/" + std::to_string(n), entry_id(n).to_text()});
    }
  }
  // Moves the listings out of the fixture, so fill everything first and call this once per test.
  Model build() { return build_model_from_listings(std::move(listings)); }

  ModelListings listings;
};

TEST_F(ModelBuild, EveryKindReachesItsMap) {
  const auto a = entry_id(1), b = entry_id(2), c = entry_id(3);
  // The ident is checked in both directions: entry a gives profile "p", id 4 and ext "md", and the
  // pair {"p", 4} gives back a.
  listings.idents = {fact(a, "kiv/id", R"({"profile":"p","id":4,"ext":"md"})")};
  listings.births = {fact(a, "kiv/jot", R"({"profile":"p","id":4,"ext":"md","created_at_ns":-5})")};
  listings.parsed_indexes = {fact(a, "jot/index", kParsedIndex)};
  listings.applied_overlays = {fact(a, "kiv/applied", R"({"tags":["o"]})")};
  listings.obsidian_indexes = {fact(a, "obsidian/index", R"({"aliases":["x"]})")};
  // Profiles, like spaces, templates and saved queries, are keyed by name rather than by entry.
  // The map's value keeps the entry beside the decoded record.
  listings.profiles = {fact(b, "kiv/profile", R"({"name":"p","jots_frozen":true})")};
  listings.counters = {fact(b, "kiv/counter", R"({"value":-9})")};
  // The body names the owning jot, a, while the map key is the attachment's own entry, c.
  listings.attachments = {
      fact(c, "kiv/attachment",
           R"({"jot":")" + a.to_text() +
               R"(","filename":"f","size":3,"added_at_ns":1,"detached":false})")};
  listings.mime_types = {fact(c, "core/mime", R"({"mime_type":"text/plain"})")};
  // Contents are rows of entry and hash, not facts, so no JSON is decoded for them.
  listings.contents = {{c, vault::hordel::Hash::of("bytes")}};
  listings.spaces = {fact(b, "kiv/space", R"({"name":"notes"})")};
  listings.templates = {fact(b, "kiv/template", R"({"profile":"p","name":"t"})")};
  listings.saved_queries = {
      fact(b, "kiv/saved-query", R"({"profile":"p","name":"q","args":["x"]})")};
  // The 77 stands beside the fact, not in its body, and comes out as the last member of the
  // extraction record.
  listings.extractions = {
      {fact(a, "kiv/extraction", R"({"of":"o","tool":"t","tool_version":"1"})"), 77}};
  // An empty body is enough here, since what is kept is the entry and the number next to the fact.
  listings.blob_refs = {{fact(c, "core/blob-ref", "{}"), 10}};
  listings.vault_markers = {fact(b, "kiv/vault", R"({"protocol":"0.5"})")};

  const Model model = build();
  EXPECT_EQ(model.idents.at(a), (Ident{"p", 4, "md"}));
  EXPECT_EQ(model.entry_by_ident.at({"p", 4}), a);
  EXPECT_EQ(model.births.at(a).created_at_ns, -5);
  EXPECT_EQ(model.parsed_indexes.at(a).diagnostics_count, 2u);
  EXPECT_EQ(model.applied_overlays.at(a).tags, std::vector<std::string>{"o"});
  EXPECT_EQ(model.obsidian_indexes.at(a).aliases, std::vector<std::string>{"x"});
  EXPECT_EQ(model.profiles.at("p").entry, b);
  EXPECT_TRUE(model.profiles.at("p").record.jots_frozen);
  EXPECT_EQ(model.counters.at(b), -9);
  EXPECT_EQ(model.attachments.at(c).filename, "f");
  EXPECT_EQ(model.mime_types.at(c), "text/plain");
  EXPECT_EQ(model.content_blobs.at(c), vault::hordel::Hash::of("bytes"));
  EXPECT_EQ(model.spaces.at("notes").entry, b);
  // The template body gives no ext, so "md" is the record's default.
  EXPECT_EQ(model.templates.at({"p", "t"}).record.ext, "md");
  EXPECT_EQ(model.saved_queries.at({"p", "q"}).record.args, std::vector<std::string>{"x"});
  ASSERT_EQ(model.extractions.size(), 1u);
  EXPECT_EQ(model.extractions[0], (ExtractionRecord{{"o", "t", "1"}, a, 77}));
  EXPECT_EQ(model.blob_ref_ns.at(c), 10);
  EXPECT_EQ(model.protocol, "0.5");
}

TEST_F(ModelBuild, PathsGiveEntriesAndSpaceFiles) {
  const auto id = [](std::uint8_t n) { return entry_id(n).to_text(); };
  // Replaces the rows from SetUp. A space file needs the prefix "space/", then a space name, then
  // a further slash, so "space/a/b/c" splits into "a" and "b/c".
  listings.paths = {
      {"space/notes", id(1)},  // no "/" after the space name: a path only
      {"space//x", id(2)},     // empty space name
      {"space/a/b/c", id(3)},  // the path keeps its later slashes
      {"space/a/b/c", id(4)},  // the same key listed later wins
      {"spaces/a/z", id(5)},   // not the space prefix
      {"space/a/first", id(6)},
      {"space/a/second", id(6)},  // the entry's last path wins in the reverse map
      {"jots/bad", "not-an-id"},  // leaves no trace
      {"jots/upper", "019ABCDEF0007ABC8DEF00000000000A"},  // plain digits, either case
  };
  const Model model = build();
  // Nine rows give seven entries: the bad id is dropped and entry 6 is listed twice, which leaves
  // 1 to 6 and 10.
  EXPECT_EQ(model.entries_with_path.size(), 7u);
  EXPECT_TRUE(model.entries_with_path.contains(entry_id(1)));
  // The undashed upper-case text ends in 0A, which is entry 10.
  EXPECT_TRUE(model.entries_with_path.contains(entry_id(10)));
  EXPECT_FALSE(model.space_file_of_entry.contains(entry_id(1)));
  EXPECT_FALSE(model.space_file_of_entry.contains(entry_id(5)));
  EXPECT_EQ(model.space_files.at({"", "x"}), entry_id(2));
  EXPECT_EQ(model.space_files.at({"a", "b/c"}), entry_id(4));
  // Entry 4 took over the key {"a", "b/c"}, but entry 3 keeps its own reverse row, so the two maps
  // are not exact inverses.
  EXPECT_EQ(model.space_file_of_entry.at(entry_id(3)), (TextPair{"a", "b/c"}));
  EXPECT_EQ(model.space_file_of_entry.at(entry_id(6)), (TextPair{"a", "second"}));
  EXPECT_EQ(model.space_files.at({"a", "first"}), entry_id(6));
  // The four keys are {"", "x"}, {"a", "b/c"}, {"a", "first"} and {"a", "second"}. Entry 6 holds
  // two of them.
  EXPECT_EQ(model.space_files.size(), 4u);
}

TEST_F(ModelBuild, FactsThatDoNotQualifyAreLeftOut) {
  const auto no_path = entry_id(20);
  // The first id is the text "4" and is not converted to a number, so only entry 2 gets an ident.
  listings.idents = {fact(entry_id(1), "kiv/id", R"({"profile":"p","id":"4","ext":"md"})"),
                     fact(entry_id(2), "kiv/id", R"({"profile":"p","id":5,"ext":"md"})")};
  // These two are dropped for different reasons: the first decodes but has no content beyond its
  // dialect version, the second fails to decode because a tag is a number.
  listings.obsidian_indexes = {fact(entry_id(1), "obsidian/index", R"({"dialect_version":"2"})"),
                               fact(entry_id(2), "obsidian/index", R"({"tags":[1]})")};
  // Named records need a path; of equal names the one listed later stays.
  listings.profiles = {fact(entry_id(3), "kiv/profile", R"({"name":"p"})"),
                       fact(entry_id(4), "kiv/profile", R"({"name":"p","default_ext":"txt"})"),
                       fact(no_path, "kiv/profile", R"({"name":"q"})")};
  listings.spaces = {fact(no_path, "kiv/space", R"({"name":"s"})")};
  listings.templates = {fact(no_path, "kiv/template", R"({"profile":"p","name":"t"})")};
  listings.saved_queries = {
      fact(no_path, "kiv/saved-query", R"({"profile":"p","name":"q","args":[]})")};
  // One value has the wrong type and the other sits under a different key. Neither leaves an empty
  // mime type behind.
  listings.mime_types = {fact(entry_id(5), "core/mime", R"({"mime_type":7})"),
                         fact(entry_id(6), "core/mime", R"({"type":"text/plain"})")};
  // Left out because tool_version is missing.
  listings.extractions = {{fact(entry_id(7), "kiv/extraction", R"({"of":"o","tool":"t"})"), 1}};
  // The later row with 20 does not replace 30, unlike equal profile names, where the later one
  // stays. Entry 9 shows that a negative number is kept and that the body's content does not
  // matter.
  listings.blob_refs = {{fact(entry_id(8), "core/blob-ref", "{}"), 30},
                        {fact(entry_id(8), "core/blob-ref", "{}"), 20},
                        {fact(entry_id(9), "core/blob-ref", R"({"ignored":null})"), -4}};

  const Model model = build();
  EXPECT_EQ(model.idents.size(), 1u);
  EXPECT_TRUE(model.idents.contains(entry_id(2)));
  EXPECT_TRUE(model.obsidian_indexes.empty());
  ASSERT_EQ(model.profiles.size(), 1u);
  EXPECT_EQ(model.profiles.at("p").entry, entry_id(4));
  EXPECT_TRUE(model.spaces.empty());
  EXPECT_TRUE(model.templates.empty());
  EXPECT_TRUE(model.saved_queries.empty());
  EXPECT_TRUE(model.mime_types.empty());
  EXPECT_TRUE(model.extractions.empty());
  EXPECT_EQ(model.blob_ref_ns.at(entry_id(8)), 30);
  EXPECT_EQ(model.blob_ref_ns.at(entry_id(9)), -4);
}

TEST_F(ModelBuild, OnlyTheSmallestEntrysMarkerCounts) {
  // The entry id decides, not the listing order: in the last case entry 2 beats entry 3 although
  // it comes second. When the smallest entry has no usable protocol the result is none, with no
  // fall back to the next marker.
  const struct {
    const char* name;
    std::vector<vault::cartulor::Fact> markers;
    std::optional<std::string> protocol;
  } cases[] = {
      {"none", {}, std::nullopt},
      {"first of two",
       {fact(entry_id(1), "kiv/vault", R"({"protocol":"0.4"})"),
        fact(entry_id(2), "kiv/vault", R"({"protocol":"9"})")},
       "0.4"},
      {"smallest lacks a protocol",
       {fact(entry_id(1), "kiv/vault", R"({"version":"0.5"})"),
        fact(entry_id(2), "kiv/vault", R"({"protocol":"0.5"})")},
       std::nullopt},
      {"smallest protocol is no string",
       {fact(entry_id(1), "kiv/vault", R"({"protocol":5})"),
        fact(entry_id(2), "kiv/vault", R"({"protocol":"0.5"})")},
       std::nullopt},
      {"listed out of order",
       {fact(entry_id(3), "kiv/vault", R"({"protocol":"0.5"})"),
        fact(entry_id(2), "kiv/vault", R"({"protocol":"0.4"})")},
       "0.4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh listings for each case, because building consumes them. They hold no paths, so a
    // marker counts without one.
    ModelListings one;
    one.vault_markers = c.markers;
    EXPECT_EQ(build_model_from_listings(std::move(one)).protocol, c.protocol);
  }
}

TEST(VaultProtocolCheck, AcceptsTheThreeSpellingsOnly) {
  // The comparison is exact, so a trailing space is enough to be refused. The message repeats the
  // protocol as it was found, which is why two spaces stand before the bracket in the fifth case.
  const struct {
    std::optional<std::string> protocol;
    const char* message;  // empty when accepted
  } cases[] = {
      {"1.0-draft.5", ""},
      {"0.5", ""},
      {"0.4", ""},
      {std::nullopt, "not found: not a kiv vault (no kiv/vault fact; run `kiv init`)"},
      {"1.0-draft.5 ",
       "unsupported: vault protocol 1.0-draft.5  (this build speaks 1.0-draft.5 \xE2\x80\x94 also "
       "spelled 0.5 \xE2\x80\x94 and 0.4)"},
      {"",
       "unsupported: vault protocol  (this build speaks 1.0-draft.5 \xE2\x80\x94 also spelled "
       "0.5 \xE2\x80\x94 and 0.4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol.value_or("(none)"));
    Model model;
    model.protocol = c.protocol;
    const auto checked = check_vault_protocol(model);
    if (*c.message == '\0') {
      EXPECT_TRUE(checked);
    } else {
      EXPECT_FALSE(checked);
      // EXPECT_FALSE does not stop the test, and error() may only be read when there is no value.
      if (checked) continue;
      EXPECT_EQ(checked.error().message(), c.message);
    }
  }
}

}  // namespace
}  // namespace kiv
