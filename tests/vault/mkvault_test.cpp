/*
 * Checks that JSON descriptions become vaults on disk with exactly the expected files, names,
 * links and errors. Most tests go through one helper that parses a description and writes it into
 * a temporary directory; the result is then judged by its file tree, by the hashes the writer
 * returns, or by reading the blobs back through the store. One golden vault is assembled by hand,
 * so the writer is compared with independent bytes and not only with its own reader. Description
 * errors are split between parsing and writing, and both stages are covered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/sha256/sha256.hpp"
#include "tests/vault/temp_dir.hpp"
#include "tools/mkvault/description.hpp"
#include "tools/mkvault/vault_writer.hpp"
#include "vault/cartulor/fact/parse_fact_blob.hpp"
#include "vault/cartulor/fact/parse_state_blob.hpp"
#include "vault/hordel/blob_store.hpp"

namespace {

namespace fs = std::filesystem;
using vault::hordel::BlobError;
using vault::hordel::BlobStore;
using vault::hordel::Hash;
using vault_test::read_file;
using vault_test::TempDir;
using vault_test::write_file;

const std::string kEntry = "01890a5d-ac96-774b-bcce-b302099a8057";
// These bytes are what gets hashed, so key order and the lack of spaces matter. The entry id is
// repeated inside the literal and must stay equal to kEntry, or the description built from kEntry
// yields another fact.
const std::string kGoldenFact =
    R"({"type":"fact","version":1,"kind":"kiv/vault","entry":"01890a5d-ac96-774b-bcce-b302099a8057","body":{"protocol":"0.5"}})";
// Pinned as a literal, not computed from kGoldenFact, so that a change in the hash or in how facts
// are serialised fails a test. Any edit to kGoldenFact needs a new value here.
const std::string kGoldenHash = "3d8e31a1c557d23d6d4e7eb0d6d73df5bbb702d6fc79b78dd8e81e563e28caea";

// Every file and directory under `root`, by relative path, with the file contents.
std::map<std::string, std::string> tree(const fs::path& root) {
  // The map sorts by path, so two trees compare equal whatever order the directory iterator visits
  // them in.
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    // Directories get a marker value so that empty ones count too; a vault lacking an empty
    // directory would otherwise compare equal to one that has it.
    entries[relative] = entry.is_directory() ? "<dir>" : read_file(entry.path());
  }
  return entries;
}

// Returns a value, so it can't use ASSERT, which needs a void function. The error() calls in the
// messages are evaluated only when the expectation fails, when an error does exist.
mkvault::WrittenVault write(std::string_view description, const fs::path& dir) {
  auto parsed = mkvault::parse_description(description);
  EXPECT_TRUE(parsed) << parsed.error();
  auto written = mkvault::write_vault(*parsed, dir);
  EXPECT_TRUE(written) << written.error();
  return *written;
}

BlobStore open_store(const fs::path& dir) {
  auto objects = vault::binstow::ObjectStore::open(dir / "cella");
  EXPECT_TRUE(objects);
  return BlobStore(std::move(*objects), true);
}

std::string hex(const platform::sha256::Digest& digest) {
  std::string out;
  for (const auto byte : digest) {
    // High half first, so byte 0x3d becomes "3d". The mask and shift keep both indexes within the
    // 16 digits.
    out += "0123456789abcdef"[byte >> 4];
    out += "0123456789abcdef"[byte & 15];
  }
  return out;
}

// The golden case: one state holding the vault marker fact, written by hand, file by file.
TEST(Mkvault, WritesTheSameVaultAsOneWrittenByHand) {
  TempDir hand;
  // The description below gives no created_at_ns, so the time written here is the one the writer
  // must choose by itself for the first state.
  const std::string state = R"({"type":"state","version":1,"previous":null,"added_facts":[")" +
                            kGoldenHash + R"("],"created_at_ns":1700000000000000000})";
  const std::string state_hash = Hash::of(state).to_hex();
  const fs::path cella = hand.path() / "cella";
  for (const std::string& blob : {kGoldenFact, state}) {
    // A deposit's directory is named by Hash::of, while its meta file records a separate SHA-256
    // of the same bytes.
    const fs::path deposit = cella / "deposita" / Hash::of(blob).to_hex();
    write_file(deposit / "meta", "size " + std::to_string(blob.size()) + "\nsha256 " +
                                     hex(platform::sha256::hash(blob)) + "\n");
    write_file(deposit / "bytes", blob);
  }
  // The head is the bare hex text with no newline; the trees are compared byte for byte, so an
  // added newline would fail.
  write_file(cella / "pinakes" / "head", state_hash);
  fs::create_directories(cella / "pinax-locks");
  fs::create_directories(cella / "tmp");

  TempDir made;
  const auto written = write(R"({"states":[{"facts":[{"kind":"kiv/vault","entry":")" + kEntry +
                                 R"(","body":{"protocol":"0.5"}}]}]})",
                             made.path());
  EXPECT_EQ(tree(made.path()), tree(hand.path()));
  ASSERT_EQ(written.facts.size(), 1u);
  EXPECT_EQ(written.facts[0], std::vector<std::string>{kGoldenHash});
  EXPECT_EQ(written.states, std::vector<std::string>{state_hash});
  EXPECT_EQ(written.head, state_hash);
  // The summary keeps one inner list of fact hashes per state, and still prints an empty object
  // when no blobs were named.
  EXPECT_EQ(mkvault::summary_json(written), R"({"head":")" + state_hash + R"(","states":[")" +
                                                state_hash + R"("],"facts":[[")" + kGoldenHash +
                                                R"("]],"blobs":{}})");

  // And it reads back through the store and the blob readers.
  const BlobStore store = open_store(made.path());
  const auto head = store.read_pinax("head", 65);
  ASSERT_TRUE(head);
  const auto state_bytes = store.get(*Hash::from_hex(*head));
  ASSERT_TRUE(state_bytes);
  const auto parsed_state = vault::cartulor::parse_state_blob(*state_bytes);
  ASSERT_TRUE(parsed_state);
  EXPECT_FALSE(parsed_state->previous);
  ASSERT_EQ(parsed_state->added_facts.size(), 1u);
  const auto fact = vault::cartulor::parse_fact_blob(*store.get(parsed_state->added_facts[0]));
  ASSERT_TRUE(fact);
  EXPECT_EQ(fact->kind, "kiv/vault");
  EXPECT_EQ(fact->entry.to_text(), kEntry);
}

TEST(Mkvault, ChainsStatesAndResolvesBlobPlaceholders) {
  TempDir dir;
  // Placeholders in the second state name blobs declared in the first. An object is replaced only
  // when the placeholder is its sole key: "kept" has a second key and must come through unchanged.
  // The numeric head picks a state by index, here the older one.
  const auto written = write(R"({"states":[
      {"created_at_ns":-5,"blobs":[{"name":"note","text":"hello"},{"name":"bin","base64":"AP8="}]},
      {"facts":[{"kind":"core/blob-ref","entry":")" +
                                 kEntry + R"(",
                 "body":{"blob":{"$blob":"note"},"size":{"$size":"note"},
                         "deep":[{"x":{"$size":"bin"}}],"kept":{"$blob":"note","other":1}}},
                {"raw":"not json"},
                {"raw":"not json"}]}],
      "head":0})",
                             dir.path());
  ASSERT_EQ(written.states.size(), 2u);
  EXPECT_EQ(written.head, written.states[0]);
  EXPECT_EQ(written.facts[1].size(), 3u);
  EXPECT_EQ(written.facts[1][1], written.facts[1][2]);  // one deposit, listed twice

  const BlobStore store = open_store(dir.path());
  // The explicit length is needed because the first byte is zero; "AP8=" decodes to the two bytes
  // 00 ff, which is also why "$size" of "bin" gives 2 below.
  EXPECT_EQ(store.get(*Hash::from_hex(written.blobs.at(1).second)), std::string("\0\xff", 2));
  const auto first =
      vault::cartulor::parse_state_blob(*store.get(*Hash::from_hex(written.states[0])));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->created_at_ns, -5);
  const auto second =
      vault::cartulor::parse_state_blob(*store.get(*Hash::from_hex(written.states[1])));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->previous, Hash::from_hex(written.states[0]));
  // The default time of the second state is one step after the fixed first time; it isn't derived
  // from the -5 given to its predecessor.
  EXPECT_EQ(second->created_at_ns, mkvault::kFirstStateNs + mkvault::kStateStepNs);
  EXPECT_EQ(*store.get(second->added_facts[0]),
            R"({"type":"fact","version":1,"kind":"core/blob-ref","entry":")" + kEntry +
                R"(","body":{"blob":")" + Hash::of("hello").to_hex() +
                R"(","size":5,"deep":[{"x":2}],"kept":{"$blob":"note","other":1}}})");
  EXPECT_EQ(store.get(second->added_facts[1]), "not json");
}

// Each damage option leaves the store in the state whose read fails exactly so.
TEST(Mkvault, DamageOptionsBreakDepositsAsDescribed) {
  const struct {
    const char* damage;
    BlobError::Kind kind;
    std::string message;
  } cases[] = {
      {"missing", BlobError::NotFound, "not found"},
      {"no_bytes", BlobError::Store, "No such file or directory"},
      {"meta", BlobError::Store, "malformed meta file in cella"},
      {"size", BlobError::Integrity, "integrity error: stored bytes do not match expected hash"},
      {"sha256", BlobError::Integrity, "integrity error: stored bytes do not match expected hash"},
      {"blake3", BlobError::Integrity, "integrity error: stored bytes do not match expected hash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    TempDir dir;
    // The fragment starts with a comma so it can follow the last member of any object; it is
    // appended to the blob, the fact and the state alike.
    const std::string damage = std::string(R"(,"damage":")") + c.damage + "\"";
    const auto written = write(R"({"states":[{"blobs":[{"name":"b","text":"content")" + damage +
                                   R"(}],"facts":[{"kind":"kiv/jot","entry":")" + kEntry + "\"" +
                                   damage + R"(}])" + damage + "}]}",
                               dir.path());
    const BlobStore store = open_store(dir.path());
    // One description damages all three kinds of deposit, and each must fail with the same kind
    // and message.
    for (const auto& hash :
         {written.blobs.at(0).second, written.facts.at(0).at(0), written.states.at(0)}) {
      const auto result = store.get(*Hash::from_hex(hash));
      EXPECT_FALSE(result);
      if (result) continue;
      EXPECT_EQ(result.error().kind, c.kind);
      EXPECT_EQ(result.error().message(), c.message);
    }
    // Damage never changes the name a blob is listed under.
    EXPECT_EQ(written.blobs.at(0).second, Hash::of("content").to_hex());
  }
}

// With no states, or with an explicit null, no head file is written. A text is written as it
// stands, newline included, even though "abc" names no state.
TEST(Mkvault, HeadOptions) {
  const struct {
    const char* description;
    std::optional<std::string> head;  // the pinax content; none when no pinax is written
  } cases[] = {
      {R"({"states":[]})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"states":[{}],"head":null})", std::nullopt},
      {R"({"states":[{}],"head":"abc\n"})", "abc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    TempDir dir;
    const auto written = write(c.description, dir.path());
    EXPECT_EQ(written.head, c.head);
    const fs::path head = dir.path() / "cella" / "pinakes" / "head";
    EXPECT_EQ(fs::exists(head), c.head.has_value());
    if (c.head) {
      EXPECT_EQ(read_file(head), *c.head);
    }
    // The directory skeleton is expected even when the description holds no states at all.
    EXPECT_TRUE(fs::is_directory(dir.path() / "cella" / "tmp"));
  }
}

// Places are zero-based paths into the description. Blob names must be unique across all states,
// so a repeat in the second state is reported at states[1].
TEST(Mkvault, DescriptionErrorsNameThePlace) {
  const struct {
    std::string description;
    std::string message;
  } cases[] = {
      {"[", "description: not JSON: "},
      {"[]", "description: must be an object"},
      {R"({"state":[]})", "description: unknown key 'state'"},
      {R"({"states":[{"fact":[]}]})", "states[0]: unknown key 'fact'"},
      {R"({"states":[{"facts":[{"kind":"a/b"}]}]})",
       "states[0].facts[0]: a fact needs 'kind' and 'entry' (or 'raw')"},
      {R"({"states":[{},{"facts":[{"raw":"x","damage":"gone"}]}]})",
       "states[1].facts[0]: unknown damage 'gone'"},
      {R"({"states":[{"facts":[{"raw":"x","kind":"a/b"}]}]})",
       "states[0].facts[0]: a raw fact takes no kind, entry or body"},
      {R"({"states":[{"blobs":[{"name":"a","text":"x","base64":"eA=="}]}]})",
       "states[0].blobs[0]: a blob needs exactly one of 'text' and 'base64'"},
      {R"({"states":[{"blobs":[{"name":"a","base64":"eA="}]}]})",
       "states[0].blobs[0]: 'base64' is not base64"},
      {R"({"states":[{"blobs":[{"name":"a","text":""}]},{"blobs":[{"name":"a","text":""}]}]})",
       "states[1]: blob name 'a' repeats"},
      {R"({"states":[{"created_at_ns":1.5}]})",
       "states[0]: 'created_at_ns' must be a signed 64-bit integer"},
      {R"({"states":[{}],"head":1})", "head: must be null, a text or the index of a state"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const auto parsed = mkvault::parse_description(c.description);
    EXPECT_FALSE(parsed);
    if (parsed) continue;
    // Only the start is compared, as the text after "not JSON: " comes from the JSON parser.
    EXPECT_TRUE(parsed.error().starts_with(c.message)) << parsed.error();
  }
  TempDir dir;
  // An unknown blob name passes parsing and fails only in write_vault, where placeholders are
  // resolved. The placeholder sits in an array inside the body, yet the error names just the fact.
  const auto unknown = mkvault::parse_description(
      R"({"states":[{"facts":[{"kind":"a/b","entry":"e","body":{"x":[{"$blob":"nope"}]}}]}]})");
  ASSERT_TRUE(unknown);
  const auto written = mkvault::write_vault(*unknown, dir.path());
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "states[0].facts[0]: unknown blob 'nope'");
}

}  // namespace
