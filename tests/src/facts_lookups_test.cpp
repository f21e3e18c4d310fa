// The model lookups: owners, extractions, a jot's attachments, a profile's jots, profiles by name
// and the effective index of an entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "src/facts/build_model_from_listings.hpp"
#include "src/facts/model_lookups.hpp"
#include "src/facts/parse_uuid.hpp"
#include "tests/src/facts_test_support.hpp"

namespace kiv {
namespace {

using testing::entry_id;
using testing::fact;

// The lambda takes unsigned char because std::toupper is undefined for negative values other than
// EOF, which a plain char may hold. Digits and hyphens pass through unchanged, so a UUID keeps its
// form.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Builds the JSON by joining strings without escaping, so the jot text and file name must hold no
// quotes or backslashes. The jot text need not be a UUID; the fixture uses that for entry 14.
std::string attachment_body(const std::string& jot, const std::string& filename, bool detached) {
  return R"({"jot":")" + jot + R"(","filename":")" + filename +
         R"(","size":1,"added_at_ns":0,"detached":)" + (detached ? "true" : "false") + "}";
}

// The source text goes in as given, so the fixture can also write an extraction whose source is no
// UUID.
std::string extraction_body(const std::string& of) {
  return R"({"of":")" + of + R"(","tool":"t","tool_version":"1"})";
}

// Jot 1 (profile "p", id 2) and jot 2 (profile "p", id 1) have paths; jot 3 (profile "p") has
// none; entry 4 is a space file; 10 to 13 are attachments; 20 to 24 hold extracted texts.
class ModelLookups : public ::testing::Test {
 protected:
  // Static, so that it can initialise the model member without touching a fixture that is still
  // being constructed.
  static Model make_model() {
    const auto id = [](std::uint8_t n) { return entry_id(n).to_text(); };
    ModelListings listings;
    // Entry 4 gets a path here but no "kiv/id" fact, so its path is all that can make it a space
    // file.
    listings.paths = {{"jots/1", id(1)}, {"jots/2", id(2)}, {"space/s/f.md", id(4)}};
    listings.idents = {fact(entry_id(1), "kiv/id", R"({"profile":"p","id":2,"ext":"md"})"),
                       fact(entry_id(2), "kiv/id", R"({"profile":"p","id":1,"ext":"md"})"),
                       fact(entry_id(3), "kiv/id", R"({"profile":"p","id":0,"ext":"md"})"),
                       fact(entry_id(5), "kiv/id", R"({"profile":"P","id":0,"ext":"md"})")};
    // Entry 5 belongs to profile "P", which differs from "p" only in case, and has a path; it
    // would turn up among the jots of "p" if names were compared without regard to case.
    listings.paths.push_back({"jots/5", id(5)});
    listings.attachments = {
        fact(entry_id(10), "kiv/attachment", attachment_body(id(1), "b.png", false)),
        fact(entry_id(11), "kiv/attachment", attachment_body(id(1), "a.png", false)),
        fact(entry_id(12), "kiv/attachment", attachment_body(id(1), "c.png", true)),
        fact(entry_id(13), "kiv/attachment", attachment_body(upper(id(1)), "d.png", false)),
        fact(entry_id(14), "kiv/attachment", attachment_body("nobody", "e.png", false)),
    };
    listings.profiles = {fact(entry_id(1), "kiv/profile", R"({"name":"p"})")};
    // The order matters. Entries 21 and 22 share the state time 7, so only their position decides
    // between them, and 23 comes later in the list but with the older time 6. Entry 24 occurs
    // twice, first as extracted from jot 1 and then from attachment 11.
    listings.extractions = {
        {fact(entry_id(20), "kiv/extraction", extraction_body(id(10))), 5},
        {fact(entry_id(21), "kiv/extraction", extraction_body(id(10))), 7},
        {fact(entry_id(22), "kiv/extraction", extraction_body(id(10))), 7},
        {fact(entry_id(23), "kiv/extraction", extraction_body(id(10))), 6},
        {fact(entry_id(24), "kiv/extraction", extraction_body(id(1))), 1},
        {fact(entry_id(25), "kiv/extraction", extraction_body("not a uuid")), 1},
        {fact(entry_id(24), "kiv/extraction", extraction_body(id(11))), 2},
    };
    return build_model_from_listings(std::move(listings));
  }

  // GoogleTest constructs the fixture anew for each test, so no test sees a model changed by
  // another.
  Model model = make_model();
};

// Ownership may take two steps: entry 20 was extracted from attachment 10, whose jot is 1. For
// entry 24 only the first extraction counts; its second one, from attachment 11, would lead to jot
// 1 as well but is not followed. Whatever can't be resolved gives nullopt.
TEST_F(ModelLookups, OwnerOfEntry) {
  const struct {
    std::uint8_t entry;
    std::optional<std::uint8_t> owner;
  } cases[] = {
      {1, 1},              // a jot
      {3, 3},              // an Ident is enough, without a path
      {4, 4},              // a space file
      {10, 1},             // an attachment
      {12, 1},             // detached, still owned
      {13, 1},             // its jot text in upper case still parses
      {14, std::nullopt},  // a jot text that is no UUID
      {20, 1},             // extracted from attachment 10
      {24, std::nullopt},  // its first extraction is of jot 1 itself, not of an attachment
      {25, std::nullopt},  // extracted from no UUID
      {99, std::nullopt},  // unknown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.entry));
    const auto owner = owner_of_entry(model, entry_id(c.entry));
    if (c.owner) {
      EXPECT_EQ(owner, entry_id(*c.owner));
    } else {
      EXPECT_EQ(owner, std::nullopt);
    }
  }
}

// Attachment 10 has extractions with the times 5, 7, 7 and 6; 21 and 22 tie at 7 and the later
// record, 22, wins. Entry 24 is the answer for both jot 1 and attachment 11, so its second
// extraction counts here, unlike in owner_of_entry.
TEST_F(ModelLookups, LatestExtractionPrefersTheNewestStateThenTheLaterRecord) {
  EXPECT_EQ(latest_extraction_of(model, entry_id(10)), entry_id(22));
  EXPECT_EQ(latest_extraction_of(model, entry_id(1)), entry_id(24));
  EXPECT_EQ(latest_extraction_of(model, entry_id(11)), entry_id(24));
  EXPECT_EQ(latest_extraction_of(model, entry_id(2)), std::nullopt);
}

// The names come back sorted although "b.png" was listed first, and the detached "c.png" is left
// out. "d.png" is not listed either: its jot text is in upper case, which owner_of_entry resolves
// but this lookup does not match.
TEST_F(ModelLookups, AttachmentsOfJotByFileNameWithoutDetachedOnes) {
  std::vector<std::string> names;
  for (const auto& [entry, body] : attachments_of_jot(model, entry_id(1))) {
    // The body comes as a reference wrapper, hence get(). Checking it against the table under the
    // same entry shows that entry and body belong together.
    EXPECT_EQ(model.attachments.at(entry).filename, body.get().filename);
    names.push_back(body.get().filename);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_TRUE(attachments_of_jot(model, entry_id(2)).empty());
}

// Entry 2 has id 1 and entry 1 has id 2, so ordering by id reverses the order of the entries.
// Entry 3 has id 0 and would come first, but it has no path and is left out.
TEST_F(ModelLookups, JotsOfProfileHaveAPathAndGoById) {
  std::vector<vault::cartulor::EntryId> jots;
  for (const auto& [entry, ident] : jots_of_profile(model, "p")) {
    EXPECT_EQ(ident.get().profile, "p");
    jots.push_back(entry);
  }
  EXPECT_EQ(jots, (std::vector{entry_id(2), entry_id(1)}));
  EXPECT_EQ(jots_of_profile(model, "P").size(), 1u);
  // A profile nobody uses gives an empty list, where profile_config reports an error for an
  // unknown name.
  EXPECT_TRUE(jots_of_profile(model, "q").empty());
}

// Entry 5 names profile "P" in its ident, but only a "kiv/profile" fact makes a profile known, so
// "P" is not found. The message repeats the name as it was asked for.
TEST_F(ModelLookups, ProfileConfigByExactName) {
  const auto profile = profile_config(model, "p");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->get().entry, entry_id(1));
  const auto missing = profile_config(model, "P");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "not found: profile P");
}

// Entry a has all three records, b only an overlay and c only an Obsidian index, so each source is
// seen both merged and alone. For a, the tags {z, a}, {a, m} and {o} join into a, m, o, z, with
// the shared "a" kept once.
TEST(ModelEffectiveIndex, MergesTheEntrysThreeRecords) {
  const auto a = entry_id(1), b = entry_id(2), c = entry_id(3);
  ModelListings listings;
  listings.parsed_indexes = {
      fact(a, "jot/index",
           R"({"jots_version":"1","tags":["z","a"],"categories":["k"],"references":[],)"
           R"("unresolved_references":["u"],"file_references":[],"cross_file_references":[],)"
           R"("resources":[],"inter_jot_resources":[],"urls":[],"bookmarks":[],"todos":[],)"
           R"("diagnostics_count":0})")};
  listings.applied_overlays = {fact(a, "kiv/applied", R"({"tags":["a","m"]})"),
                               fact(b, "kiv/applied", R"({"categories":["x"]})")};
  // A link is an array of three texts; the first two make the cross-file reference expected below,
  // and the third, "x", is not carried over.
  listings.obsidian_indexes = {
      fact(a, "obsidian/index", R"({"tags":["o"],"links":[["s","p","x"]]})"),
      fact(c, "obsidian/index", R"({"dialect_version":"1","tags":["dropped"]})")};
  // The indexes taken below hold string views, so the model has to stay alive as long as they are
  // used.
  const Model model = build_model_from_listings(std::move(listings));

  const auto full = effective_index(model, a);
  EXPECT_EQ(full.tags, (std::vector<std::string_view>{"a", "m", "o", "z"}));
  EXPECT_EQ(std::vector<std::string>(full.unresolved_references.begin(),
                                     full.unresolved_references.end()),
            std::vector<std::string>{"u"});
  EXPECT_EQ(std::vector<XFileRefBody>(full.cross_file_references.begin(),
                                      full.cross_file_references.end()),
            (std::vector<XFileRefBody>{{"s", "p", {}}}));

  // Only an overlay: the lists of a parsed index stay empty.
  EXPECT_EQ(effective_index(model, b).categories, (std::vector<std::string_view>{"x"}));
  EXPECT_TRUE(effective_index(model, b).tags.empty());
  // The Obsidian index of c has tags, so it was kept.
  EXPECT_EQ(effective_index(model, c).tags, (std::vector<std::string_view>{"dropped"}));
  // An entry without any record gives an empty index instead of an error.
  EXPECT_EQ(effective_index(model, entry_id(4)), EffectiveIndex{});
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// The four written forms of a UUID, hexadecimal digits of either case, hyphens only in place.
TEST(ParseUuid, TheFourFormsAndNothingElse) {
  // Every accepted form must come back as this text, in lower case and with hyphens, whatever was
  // written.
  const std::string canonical = "01890a5d-ac96-774b-bcce-b302099a8057";
  // Several invalid texts have the right length, so a check of length alone would let them
  // through: a "g" or the byte FF among the digits, a hyphen in place of a digit in either form,
  // and 36 characters with one hyphen missing and a digit too many. The brackets must match, and
  // the "urn:uuid:" prefix is compared with regard to case.
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {canonical, true},
      {"01890A5D-AC96-774B-BCCE-B302099A8057", true},
      {"01890a5dac96774bbcceb302099a8057", true},
      {"{" + canonical + "}", true},
      {"urn:uuid:" + canonical, true},
      {"01890a5d-ac96-774b-bcce-b302099a805g", false},
      {"01890a5d-ac96-774b-bcce-b302099a-057", false},
      {"01890a5dac96-774b-bcce-b302099a80577", false},
      {"01890a5d-ac96-774b-bcce-b302099a805\xff", false},
      {"01890a5dac96774bbcceb302099a805-", false},
      {"(" + canonical + "}", false},
      {"urn:uuId:" + canonical, false},
      {canonical.substr(1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto id = parse_uuid(c.text);
    EXPECT_EQ(id.has_value(), c.valid);
    // Leaves a case whose outcome was already wrong, so that the check below never reads an id
    // that isn't there.
    if (id.has_value() != c.valid) continue;
    if (c.valid) {
      EXPECT_EQ(id->to_text(), canonical);
    }
  }
}

}  // namespace
}  // namespace kiv
