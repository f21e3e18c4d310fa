// The model loaded from a fixture vault written by mkvault: at the head, at an
// earlier state, and the failures of the load step.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "src/facts/load_model.hpp"
#include "src/facts/model_lookups.hpp"
#include "src/facts/open_configured_vault.hpp"
#include "tests/vault/temp_dir.hpp"
#include "tests/vault/vault_fixture.hpp"

namespace kiv {
namespace {

using vault_test::fact;

// Writes small vaults into temporary directories, opens them and checks what load_model and the
// lookups make of them. Data goes from JSON text through write_fixture to disk, then through
// open_configured_vault into a model, which the lookups query. The shared fixture holds two
// states, the second adding to the first, so the same vault can be read at its head or as it was
// earlier. Other tests damage stored blobs after loading, or use vaults of their own for replaced
// content and a marker without a protocol. Tests name entries by the ids below, which ascend in
// their last digit.
const std::string kMarker = "01890a5d-ac96-7000-8000-000000000001";
const std::string kProfile = "01890a5d-ac96-7000-8000-000000000002";
const std::string kJot = "01890a5d-ac96-7000-8000-000000000003";
const std::string kSpace = "01890a5d-ac96-7000-8000-000000000004";
const std::string kFile = "01890a5d-ac96-7000-8000-000000000005";
const std::string kAttachment = "01890a5d-ac96-7000-8000-000000000006";
const std::string kExtract = "01890a5d-ac96-7000-8000-000000000007";

// The path is pasted into the JSON as it stands, so it must not need escaping.
std::string path_fact(const std::string& entry, const std::string& path) {
  return fact("core/path", entry, R"({"path":")" + path + R"(","linked":true})");
}

// `blob` is the name given in a state's "blobs" list, not a hash. The same name serves for both
// the blob and its size.
std::string blob_ref(const std::string& entry, const std::string& blob) {
  return fact("core/blob-ref", entry,
              R"({"blob":{"$blob":")" + blob + R"("},"size":{"$size":")" + blob + R"("}})");
}

// Dereferences the parse result unchecked, so pass only well-formed ids.
EntryId id(const std::string& text) {
  return *vault::cartulor::parse_entry_id(text);
}

class VaultModel : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string index =
        R"({"jots_version":"1","tags":["t1"],"categories":[],"references":[],)"
        R"("unresolved_references":[],"file_references":[],"cross_file_references":[],)"
        R"("resources":[],"inter_jot_resources":[],"urls":[],"bookmarks":[],"todos":[],)"
        R"("diagnostics_count":0})";
    // The first state holds the marker, the profile and a jot with its index, content and path.
    // The second adds the overlay, space, space file, attachment and extraction, and hangs the
    // counter, template and saved query on the profile's entry. A fact moved from one state to the
    // other changes what the earlier-state test sees.
    written_ = vault_test::write_fixture(
        R"({"states":[{"created_at_ns":1000,"blobs":[{"name":"note","text":"hello"}],"facts":[)" +
            fact("kiv/vault", kMarker, R"({"protocol":"1.0-draft.5"})") + "," +
            fact("kiv/profile", kProfile, R"({"name":"work","default_space":"notes"})") + "," +
            path_fact(kProfile, "profiles/work") + "," +
            fact("kiv/id", kJot, R"({"profile":"work","id":1,"ext":"md"})") + "," +
            fact("kiv/jot", kJot, R"({"profile":"work","id":1,"ext":"md","created_at_ns":5})") +
            "," + fact("jot/index", kJot, index) + "," + blob_ref(kJot, "note") + "," +
            path_fact(kJot, "jots/work/1.md") +
            R"(]},{"created_at_ns":2000,"blobs":[{"name":"text","text":"extracted"}],"facts":[)" +
            fact("kiv/applied", kJot, R"({"tags":["t2"]})") + "," +
            fact("kiv/space", kSpace, R"({"name":"notes"})") + "," +
            path_fact(kSpace, "spaces/notes") + "," + path_fact(kFile, "space/notes/a/b.md") + "," +
            fact("obsidian/index", kFile, R"({"links":[["notes","c.md","c"]]})") + "," +
            fact("kiv/attachment", kAttachment,
                 R"({"jot":")" + kJot +
                     R"(","filename":"f.pdf","size":3,"added_at_ns":7,"detached":false})") +
            "," + fact("core/mime", kAttachment, R"({"mime_type":"application/pdf"})") + "," +
            fact("kiv/extraction", kExtract,
                 R"({"of":")" + kAttachment + R"(","tool":"x","tool_version":"1"})") +
            "," + blob_ref(kExtract, "text") + "," + path_fact(kExtract, "extracts/1") + "," +
            fact("kiv/counter", kProfile, R"({"value":1})") + "," +
            fact("kiv/template", kProfile, R"({"profile":"work","name":"t"})") + "," +
            fact("kiv/saved-query", kProfile, R"({"profile":"work","name":"q","args":[]})") +
            "]}]}",
        dir_.path());
    Config config;
    config.vault = dir_.path().string();
    auto opened = open_configured_vault(std::move(config));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use vault_
    // without checking it.
    ASSERT_TRUE(opened) << opened.error().message();
    vault_ = std::make_unique<ConfiguredVault>(std::move(*opened));
  }

  // No value loads the head; a text is taken as a state id, even when it is empty.
  std::expected<Model, AppError> load(std::optional<std::string> at) {
    return load_model(vault_->vault, LoadOptions{std::nullopt, std::move(at)});
  }

  // Declared before vault_ and so destroyed after it: the directory outlives the open vault.
  vault_test::TempDir dir_;
  mkvault::WrittenVault written_;
  std::unique_ptr<ConfiguredVault> vault_;
};

TEST_F(VaultModel, AtTheHeadEveryKindIsRead) {
  auto model = load(std::nullopt);
  ASSERT_TRUE(model) << model.error().message();
  EXPECT_EQ(model->state.to_hex(), *written_.head);
  // Set only when an earlier state was asked for, as the next test shows.
  EXPECT_FALSE(model->snapshot);
  EXPECT_EQ(model->protocol, "1.0-draft.5");
  EXPECT_TRUE(model->profiles.contains("work"));
  EXPECT_TRUE(model->spaces.contains("notes"));
  // The path "space/notes/a/b.md" is split after the space name, and the rest keeps its slash.
  EXPECT_EQ(model->space_files.at({"notes", "a/b.md"}), id(kFile));
  EXPECT_EQ(model->idents.at(id(kJot)).id, 1);
  EXPECT_EQ(model->births.at(id(kJot)).created_at_ns, 5);
  EXPECT_EQ(model->counters.at(id(kProfile)), 1);
  EXPECT_EQ(model->mime_types.at(id(kAttachment)), "application/pdf");
  EXPECT_TRUE(model->content_blobs.contains(id(kJot)));
  EXPECT_EQ(model->templates.size(), 1u);
  EXPECT_EQ(model->saved_queries.size(), 1u);
  // The time is that of the state that wrote the reference. The jot's stays 1000 although the head
  // was created at 2000.
  EXPECT_EQ(model->blob_ref_ns.at(id(kJot)), 1000);
  EXPECT_EQ(model->blob_ref_ns.at(id(kExtract)), 2000);

  // The parsed index gives "t1" and the applied overlay adds "t2" after it.
  EXPECT_EQ(effective_index(*model, id(kJot)).tags, (std::vector<std::string_view>{"t1", "t2"}));
  // This entry has no jot/index at all; its one reference comes from the link in its
  // obsidian/index.
  EXPECT_EQ(effective_index(*model, id(kFile)).cross_file_references.size(), 1u);
  EXPECT_EQ(attachments_of_jot(*model, id(kJot)).size(), 1u);
  // Ownership is followed through two steps: the extraction is of the attachment, and the
  // attachment belongs to the jot.
  EXPECT_EQ(owner_of_entry(*model, id(kExtract)), id(kJot));
  EXPECT_EQ(latest_extraction_of(*model, id(kAttachment)), id(kExtract));
  EXPECT_EQ(jots_of_profile(*model, "work").size(), 1u);
  EXPECT_EQ(entry_content(*model, id(kJot)), "hello");
  EXPECT_EQ(entry_content(*model, id(kExtract)), "extracted");
  // The attachment has facts but no blob reference, so the error speaks of missing content. An
  // entry unknown at the loaded state gets a different message, checked in the next test.
  EXPECT_EQ(entry_content(*model, id(kAttachment)).error().message(),
            "not found: no content blob for entry " + kAttachment);
}

TEST_F(VaultModel, AtAnEarlierStateOnlyItsFactsAreSeen) {
  auto model = load(written_.states.at(0));
  ASSERT_TRUE(model) << model.error().message();
  EXPECT_EQ(model->state.to_hex(), written_.states.at(0));
  ASSERT_TRUE(model->snapshot);
  EXPECT_TRUE(model->applied_overlays.empty());
  EXPECT_TRUE(model->spaces.empty());
  EXPECT_TRUE(model->space_files.empty());
  EXPECT_FALSE(model->entries_with_path.contains(id(kExtract)));
  EXPECT_FALSE(model->content_blobs.contains(id(kExtract)));
  // The overlay came with the second state, so "t2" is absent here.
  EXPECT_EQ(effective_index(*model, id(kJot)).tags, (std::vector<std::string_view>{"t1"}));
  EXPECT_EQ(entry_content(*model, id(kJot)), "hello");
  // The extraction's facts are all in the second state, so the entry itself is not found.
  EXPECT_EQ(entry_content(*model, id(kExtract)).error().message(), "not found: entry " + kExtract);
}

// A content blob read by the hash the model holds fails as the index lookup of the same entry
// does, for every way the deposit can be damaged after the model was loaded.
TEST_F(VaultModel, AContentBlobReadByTheModelsHashFailsAsTheLookupDoes) {
  // Loaded once, before any damage. The model keeps the hash and not the bytes, so each
  // entry_content call below reads the disk again.
  auto model = load(std::nullopt);
  ASSERT_TRUE(model) << model.error().message();
  const std::string hash = model->content_blobs.at(id(kJot)).to_hex();
  // A deposit is a directory named after the blob's hash, with the files "meta" and "bytes" in it.
  const std::filesystem::path deposit = dir_.path() / "cella" / "deposita" / hash;
  const auto write = [&](const char* leaf, const std::string& text) {
    std::ofstream(deposit / leaf, std::ios::binary | std::ios::trunc) << text;
  };
  std::string meta;
  // With a NUL as the delimiter, getline takes the whole text file, line breaks included. The copy
  // is used to restore the deposit before each case.
  std::getline(std::ifstream(deposit / "meta"), meta, '\0');
  // "jello" has five bytes, as "hello" does, so the size cannot show the change. With meta
  // agreeing as well, only a comparison with the hash that was asked for reveals it.
  const std::string kMetaOfJello =
      "size 5\nsha256 "
      "187c9bceeb919e1b3e6d20fa50ecabf7d9d50b5343e8f9a3d912abb13929102e\n";
  // Altered or shortened bytes and a missing deposit are integrity errors, while an unreadable
  // meta or a missing bytes file is a substrate error. Only the missing deposit's message names
  // the entry.
  const struct {
    const char* name;
    std::function<void()> damage;
    std::string message;
  } cases[] = {
      {"bytes changed, meta agreeing with them",
       [&] {
         write("bytes", "jello");
         write("meta", kMetaOfJello);
       },
       "integrity error: blob " + hash},
      {"bytes changed, meta not", [&] { write("bytes", "jello"); },
       "integrity error: blob " + hash},
      {"bytes shorter", [&] { write("bytes", "hell"); }, "integrity error: blob " + hash},
      {"malformed meta", [&] { write("meta", "size 5\n"); },
       "substrate error: malformed meta file in cella"},
      {"bytes missing", [&] { std::filesystem::remove(deposit / "bytes"); },
       "substrate error: No such file or directory"},
      {"deposit missing", [&] { std::filesystem::remove_all(deposit); },
       "integrity error: blob " + hash + " referenced by entry " + kJot +
           " is missing from the cella"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous case, including a removed directory, so the cases do not depend on their
    // order.
    std::filesystem::create_directories(deposit);
    write("meta", meta);
    write("bytes", "hello");
    EXPECT_EQ(entry_content(*model, id(kJot)), "hello");
    // If the restored deposit does not read back, a failure after the damage would prove nothing.
    if (entry_content(*model, id(kJot)) != "hello") continue;
    c.damage();
    const auto direct = entry_content(*model, id(kJot));
    EXPECT_FALSE(direct);
    if (direct) continue;
    EXPECT_EQ(direct.error().message(), "substrate: " + c.message);
    // The second route starts from the entry's text id and finds the blob through the index,
    // without the hash the model holds.
    const auto looked_up = model->view()->content_of_entry(kJot);
    EXPECT_FALSE(looked_up);
    if (looked_up) continue;
    // The vault's error is converted to an AppError first, so both messages carry the same
    // "substrate: " prefix.
    EXPECT_EQ(direct.error().message(), AppError::from_vault_error(looked_up.error()).message());
  }
}

TEST(VaultModelContent, EachStateReadsItsOwnBlobAndOtherEntriesAskTheIndex) {
  vault_test::TempDir dir;
  const std::string kUnlinked = "01890a5d-ac96-7000-8000-000000000008";
  // The jot refers to "v1" in the first state and to "v2" in the second. The other entry has a
  // blob reference but no path in either state.
  const auto written = vault_test::write_fixture(
      R"({"states":[{"created_at_ns":1000,"blobs":[{"name":"v1","text":"first"},)"
      R"({"name":"loose","text":"no path"}],"facts":[)" +
          fact("kiv/vault", kMarker, R"({"protocol":"1.0-draft.5"})") + "," +
          fact("kiv/id", kJot, R"({"profile":"work","id":1,"ext":"md"})") + "," +
          blob_ref(kJot, "v1") + "," + path_fact(kJot, "jots/work/1.md") + "," +
          blob_ref(kUnlinked, "loose") +
          R"(]},{"created_at_ns":2000,"blobs":[{"name":"v2","text":"second"}],"facts":[)" +
          blob_ref(kJot, "v2") + "]}]}",
      dir.path());
  Config config;
  config.vault = dir.path().string();
  auto opened = open_configured_vault(std::move(config));
  ASSERT_TRUE(opened) << opened.error().message();

  const auto head = load_model(opened->vault, {});
  ASSERT_TRUE(head) << head.error().message();
  EXPECT_EQ(entry_content(*head, id(kJot)), "second");
  // An entry without a path is not in the content map, yet its content is still found below by
  // asking the index.
  EXPECT_FALSE(head->content_blobs.contains(id(kUnlinked)));
  EXPECT_EQ(entry_content(*head, id(kUnlinked)), "no path");
  // This vault never mentions the extraction's id, so the index has no such entry either.
  EXPECT_EQ(entry_content(*head, id(kExtract)).error().message(), "not found: entry " + kExtract);

  const auto earlier = load_model(opened->vault, LoadOptions{std::nullopt, written.states.at(0)});
  ASSERT_TRUE(earlier) << earlier.error().message();
  // The later reference does not hide the earlier one: loaded at the first state, the jot still
  // gives "first".
  EXPECT_EQ(entry_content(*earlier, id(kJot)), "first");
  EXPECT_EQ(entry_content(*earlier, id(kUnlinked)), "no path");
}

TEST_F(VaultModel, LoadFailures) {
  // An empty text is a given but malformed state id, and does not fall back to the head.
  const auto empty_at = load(std::string());
  ASSERT_FALSE(empty_at);
  EXPECT_TRUE(empty_at.error().message().starts_with("substrate: malformed: "))
      << empty_at.error().message();
  // Sixty-four hex digits are well formed, so this gets past the parse and fails because no such
  // state exists.
  const auto unknown = load(std::string(64, 'a'));
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(unknown.error().message().starts_with("not found: ")) << unknown.error().message();
}

TEST(VaultModelMarker, AVaultWithoutMarkerIsNotAKivVault) {
  vault_test::TempDir dir;
  // The marker on the smaller id has no protocol. The second one holds an accepted "0.5" but is
  // not consulted, so the vault counts as having no marker.
  vault_test::write_fixture(R"({"states":[{"facts":[)" +
                                fact("kiv/vault", kMarker, R"({"version":"0.5"})") + "," +
                                fact("kiv/vault", kProfile, R"({"protocol":"0.5"})") + "]}]}",
                            dir.path());
  Config config;
  config.vault = dir.path().string();
  auto opened = open_configured_vault(std::move(config));
  ASSERT_TRUE(opened) << opened.error().message();
  // Opening succeeded above; the marker is checked when the model is loaded.
  const auto model = load_model(opened->vault, {});
  ASSERT_FALSE(model);
  EXPECT_EQ(model.error().message(),
            "not found: not a kiv vault (no kiv/vault fact; run `kiv init`)");
}

}  // namespace
}  // namespace kiv
