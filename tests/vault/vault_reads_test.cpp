/*
 * Checks what a vault answers about facts, paths and content, using one fixed chain of two states.
 * SetUp writes and opens it for each test; some tests then damage index rows or deposits by hand
 * to see which error comes out. The live Vault and a snapshot of a single state are both read
 * through VaultReads, so the same helpers serve both. Lists come from the index alone, while
 * content also goes to the store and can fail there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sha256/sha256.hpp"
#include "tests/vault/temp_dir.hpp"
#include "tests/vault/vault_fixture.hpp"
#include "vault/cartulor/vault/index_reads.hpp"
#include "vault/cartulor/vault/open_vault.hpp"
#include "vault/cartulor/vault/snapshot.hpp"

namespace {

using namespace vault::cartulor;
using vault::hordel::Hash;
using vault_test::fact;
using vault_test::kEntryA;
using vault_test::kEntryB;
using vault_test::kEntryC;
using vault_test::TempDir;
using vault_test::write_fixture;

// The two spellings look alike but differ in bytes, two against three for the letter, so a plain
// byte comparison would not match them.
const std::string kNfcPath = "notes/\xC3\xA9.md";   // é precomposed, as the fact records it
const std::string kNfdPath = "notes/e\xCC\x81.md";  // e and the combining acute accent

// Writes the high half of each byte first: 0x3d becomes "3d".
std::string sha256_hex(std::string_view bytes) {
  std::string out;
  for (const auto byte : platform::sha256::hash(bytes)) {
    out += "0123456789abcdef"[byte >> 4];
    out += "0123456789abcdef"[byte & 15];
  }
  return out;
}

// The blob is given by its name in the description, because its hash and size are not known until
// the vault is written.
std::string blob_ref(const std::string& blob) {
  return R"({"blob":{"$blob":")" + blob + R"("},"size":{"$size":")" + blob + R"("}})";
}

std::string path_fact(const std::string& entry, const std::string& path, bool linked) {
  return fact("core/path", entry,
              R"({"path":")" + path + R"(","linked":)" + (linked ? "true" : "false") + "}");
}

// Two states. A has content in both (replaced in the second), B only a MIME type, C content that
// the store lacks; the kiv/jot facts tell the states apart.
class VaultReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    written_ = write_fixture(
        R"({"states":[{"created_at_ns":1000,
              "blobs":[{"name":"note","text":"hello"},{"name":"gone","text":"x","damage":"missing"}],
              "facts":[)" +
            fact("core/blob-ref", kEntryA, blob_ref("note")) + "," +
            path_fact(kEntryA, kNfcPath, true) + "," +
            fact("kiv/jot", kEntryA, R"({"title":"a0"})") + "," +
            fact("core/mime", kEntryB, R"({"mime_type":"text/plain"})") + "," +
            path_fact(kEntryB, "b.txt", true) + "," +
            fact("core/blob-ref", kEntryC, blob_ref("gone")) + "," + path_fact(kEntryC, "c", true) +
            R"(]},
            {"created_at_ns":2000,"blobs":[{"name":"note2","text":"hello again"}],"facts":[)" +
            fact("kiv/jot", kEntryA, R"({"title":"a1"})") + "," +
            fact("core/blob-ref", kEntryA, blob_ref("note2")) + "," +
            fact("kiv/jot", kEntryB, R"({"title":"b1"})") + "," + path_fact(kEntryB, "Z", true) +
            "]}]}",
        dir_.path());
    auto vault = open_vault(dir_.path());
    // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
    // vault_ without a check.
    ASSERT_TRUE(vault) << vault.error().message();
    vault_ = std::make_unique<Vault>(std::move(*vault));
  }

  // state(0) is the older state and state(1) the head; at() throws on any other index.
  Hash state(std::size_t i) const { return *Hash::from_hex(written_.states.at(i)); }
  // Finds a blob's hash by the name it has in the description, so expected messages need no hashes
  // written out.
  std::string blob(const std::string& name) const {
    for (const auto& [label, hash] : written_.blobs) {
      if (label == name) return hash;
    }
    return "";
  }

  static std::vector<std::string> titles(const std::vector<Fact>& facts) {
    std::vector<std::string> out;
    for (const Fact& f : facts) {
      const auto* title = f.body.find("title");
      // Shortens an entry to the last 12 of its 36 characters, which are enough to tell the
      // entries apart: kEntryA with title a0 becomes "b302099a8057:a0". A fact without a title
      // shows "?".
      out.push_back(f.entry.to_text().substr(24) + ":" + (title ? title->as_string() : "?"));
    }
    return out;
  }

  // Folds result and error into one string, so a table can mix both outcomes.
  static std::string content(const VaultReads& reads, const std::string& x) {
    auto bytes = reads.content_of_entry(x);
    return bytes ? *bytes : "error: " + bytes.error().message();
  }

  // Declared before vault_, so it is destroyed after it: the index is closed before its directory
  // is removed.
  TempDir dir_;
  mkvault::WrittenVault written_;
  std::unique_ptr<Vault> vault_;
};

TEST_F(VaultReadsTest, FactsAtTheHead) {
  const VaultReads& reads = *vault_;
  auto latest = reads.latest_facts_of_kind("kiv/jot");
  ASSERT_TRUE(latest);
  // kEntryA has a title in both states, and only the newer a1 counts as latest. facts_of_kind
  // below returns a0 as well, with the time of its state.
  EXPECT_EQ(titles(*latest), (std::vector<std::string>{"b302099a8057:a1", "b302099a8058:b1"}));
  auto all = reads.facts_of_kind("kiv/jot");
  ASSERT_TRUE(all);
  std::vector<std::string> seen;
  for (const auto& indexed : *all) {
    seen.push_back(titles({indexed.fact})[0] + "@" + std::to_string(indexed.state_ns));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"b302099a8057:a0@1000", "b302099a8057:a1@2000",
                                            "b302099a8058:b1@2000"}));
  // A space, a missing second part and an empty kind are refused as malformed; an empty list would
  // look like a valid kind without facts.
  for (const char* kind : {"kiv jot", "kiv/", ""}) {
    EXPECT_EQ(reads.latest_facts_of_kind(kind).error().message(),
              std::string("malformed: invalid fact kind: ") + kind);
    EXPECT_EQ(reads.facts_of_kind(kind).error().message(),
              std::string("malformed: invalid fact kind: ") + kind);
  }
}

TEST_F(VaultReadsTest, EntriesWithContentAndPaths) {
  auto entries = vault_->entries_with_content();
  ASSERT_TRUE(entries);
  // kEntryB has just a MIME type and is left out. kEntryC is listed although its blob is missing,
  // because this read does not look into the store.
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].entry.to_text(), kEntryA);
  EXPECT_EQ((*entries)[0].blob.to_hex(), blob("note2"));
  EXPECT_EQ((*entries)[1].entry.to_text(), kEntryC);

  auto all = vault_->paths_with_prefix(std::nullopt);
  ASSERT_TRUE(all);
  // The order is by bytes, so the capital Z comes before b. kEntryB appears twice: its second path
  // was added and did not replace the first.
  EXPECT_EQ(*all, (std::vector<PathEntry>{
                      {"Z", kEntryB}, {"b.txt", kEntryB}, {"c", kEntryC}, {kNfcPath, kEntryA}}));
  // The prefix is decomposed and the stored path composed, so the match shows that the prefix is
  // normalised before the lookup.
  auto accented = vault_->paths_with_prefix("notes/e\xCC\x81");
  ASSERT_TRUE(accented);
  EXPECT_EQ(*accented, (std::vector<PathEntry>{{kNfcPath, kEntryA}}));
  // The length is given because a view made from the literal alone would stop at the NUL and hold
  // just "a".
  EXPECT_EQ(vault_->paths_with_prefix(std::string_view("a\0", 2)).error().message(),
            "malformed: path contains NUL");
}

// The argument counts as an entry when it is a well-formed id and as a path otherwise. That is why
// the unknown id reports a missing entry, while the same kind of id in capitals reports a missing
// path.
TEST_F(VaultReadsTest, ContentOfEntry) {
  std::string upper = kEntryA;
  // toupper needs a value in the range of unsigned char; a negative char would be undefined
  // behaviour.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string unknown = "01890a5d-ac96-7000-8000-000000000000";
  const struct {
    std::string x;
    std::string result;
  } cases[] = {
      {kEntryA, "hello again"},
      {kNfdPath, "hello again"},
      {kNfcPath, "hello again"},
      {kEntryB, "error: not found: no content blob for entry " + kEntryB},
      {"b.txt", "error: not found: no content blob for entry " + kEntryB},
      {kEntryC, "error: integrity error: blob " + blob("gone") + " referenced by entry " + kEntryC +
                    " is missing from the cella"},
      {unknown, "error: not found: entry " + unknown},
      {upper, "error: not found: path " + upper},
      {"notes/x", "error: not found: path notes/x"},
      {"", "error: malformed: empty path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(content(*vault_, c.x), c.result);
  }
}

TEST_F(VaultReadsTest, MalformedIndexRowsAreIntegrityErrors) {
  ASSERT_TRUE(
      vault_->index().execute("UPDATE entry_current_blob SET blob_hash = 'abc' WHERE "
                              "entry_id = '" +
                              kEntryC + "';"));
  // One bad row fails the whole list, since leaving the row out would hide the damage.
  EXPECT_EQ(vault_->entries_with_content().error().message(),
            "integrity error: bad blob hash in index: hash must be 64 hex digits");
  EXPECT_EQ(content(*vault_, kEntryC),
            "error: integrity error: bad blob hash in index: hash must be 64 hex digits");
  // The hash of kEntryC is put back first, so that the bad entry id is the one fault left in the
  // list.
  ASSERT_TRUE(vault_->index().execute(
      "UPDATE entry_current_blob SET blob_hash = '" + blob("gone") + "' WHERE entry_id = '" +
      kEntryC + "'; UPDATE entry_current_blob SET entry_id = 'X' WHERE entry_id = '" + kEntryA +
      "'; UPDATE paths SET entry_id = 'X' WHERE entry_id = '" + kEntryA + "';"));
  EXPECT_EQ(vault_->entries_with_content().error().message(),
            "integrity error: bad entry id in index: malformed: not a UUID v7 entry id: X");
  // The path lookup succeeds and yields X, which then fails as an entry id, so the message lacks
  // the index prefix that the list gives.
  EXPECT_EQ(content(*vault_, kNfcPath), "error: malformed: not a UUID v7 entry id: X");
}

// A call holds one read transaction over all its reads: the reads answer as without it, a
// writer elsewhere waits while it is held, and dropping it, after reads that failed too, leaves
// the connection outside any transaction and the file free.
TEST_F(VaultReadsTest, ReadsInsideOneReadTransaction) {
  const auto database = (dir_.path() / "index.db").string();
  // Tries to take the exclusive lock from a second connection, which fails while a reader holds
  // its shared lock. ROLLBACK gives the lock back at once, so the probe does not disturb later
  // reads.
  const auto writer_can_lock = [&] {
    auto other = platform::sqlite::Connection::open(database);
    EXPECT_TRUE(other);
    if (!other) return false;
    if (!other->execute("BEGIN EXCLUSIVE")) return false;
    EXPECT_TRUE(other->execute("ROLLBACK"));
    return true;
  };
  // A deposit whose bytes no longer match its name: meta rewritten to agree with the new bytes,
  // so that only the BLAKE3 check fails.
  const auto deposit = dir_.path() / "cella" / "deposita" / blob("note2");
  // The new text has the same 11 bytes of length as "hello again" but a different hash.
  const std::string forged = "hello AGAIN";
  {
    // Each stream is a temporary that closes at the end of its statement, so the bytes are written
    // out before the reads below.
    std::ofstream(deposit / "bytes", std::ios::binary | std::ios::trunc) << forged;
    std::ofstream(deposit / "meta", std::ios::binary | std::ios::trunc)
        << "size " << forged.size() << "\nsha256 " << sha256_hex(forged) << "\n";
  }
  {
    // The reads below go through vault_ and still fall inside this transaction, because it belongs
    // to the shared connection. It lasts until reads leaves the block.
    auto reads = IndexReads::begin(*vault_);
    ASSERT_TRUE(reads) << reads.error().message();
    EXPECT_TRUE(vault_->index().in_transaction());
    const struct {
      std::string x;
      std::string result;
    } cases[] = {
        {kEntryA, "error: integrity error: blob " + blob("note2")},
        {kEntryB, "error: not found: no content blob for entry " + kEntryB},
        {kEntryC, "error: integrity error: blob " + blob("gone") + " referenced by entry " +
                      kEntryC + " is missing from the cella"},
        {"c", "error: integrity error: blob " + blob("gone") + " referenced by entry " + kEntryC +
                  " is missing from the cella"},
        {"01890a5d-ac96-7000-8000-000000000000",
         "error: not found: entry 01890a5d-ac96-7000-8000-000000000000"},
        {"", "error: malformed: empty path"},
    };
    // The second pass shows that a failed read leaves both the connection and the transaction
    // usable for the next one.
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(content(*vault_, c.x), c.result);
      }
    }
    // The forged deposit goes unnoticed here, since the list does not open any blob.
    EXPECT_EQ(vault_->entries_with_content().value().size(), 2u);
    EXPECT_FALSE(writer_can_lock()) << "the shared lock is held until the reads end";
  }
  EXPECT_FALSE(vault_->index().in_transaction());
  EXPECT_TRUE(writer_can_lock());

  // An entry whose content row holds a hash of another storage class, and one whose content row
  // has lost its entry: the same errors as two separate lookups gave.
  ASSERT_TRUE(
      vault_->index().execute("UPDATE entry_current_blob SET blob_hash = x'07' WHERE entry_id = '" +
                              kEntryC + "'; DELETE FROM entries WHERE id = '" + kEntryA + "';"));
  auto reads = IndexReads::begin(*vault_);
  ASSERT_TRUE(reads);
  EXPECT_EQ(content(*vault_, kEntryC),
            "error: index error: column entry_current_blob.blob_hash holds a blob, not text");
  // The content row of kEntryA still exists, but a missing entry is reported ahead of any content.
  EXPECT_EQ(content(*vault_, kEntryA), "error: not found: entry " + kEntryA);
}

TEST_F(VaultReadsTest, SnapshotOfTheFirstStateHoldsOnlyItsFacts) {
  auto snapshot = open_snapshot_index(*vault_, state(0));
  ASSERT_TRUE(snapshot) << snapshot.error().message();
  EXPECT_EQ(snapshot->state(), state(0));
  const VaultReads& reads = *snapshot;
  EXPECT_EQ(titles(reads.latest_facts_of_kind("kiv/jot").value()),
            std::vector<std::string>{"b302099a8057:a0"});
  EXPECT_EQ(reads.facts_of_kind("kiv/jot").value().size(), 1u);
  // The first state's content comes back although the vault itself now answers "hello again" for
  // this entry.
  EXPECT_EQ(content(reads, kNfdPath), "hello");
  // Z was added by the second state, so the snapshot does not know it and holds three paths where
  // the vault has four.
  EXPECT_EQ(content(reads, "Z"), "error: not found: path Z");
  EXPECT_EQ(reads.paths_with_prefix(std::nullopt).value().size(), 3u);
  EXPECT_EQ(reads.entries_with_content().value().at(0).blob.to_hex(), blob("note"));
  EXPECT_EQ(reads.latest_facts_of_kind("x").error().message(), "malformed: invalid fact kind: x");
  // The snapshot never touches index.db.
  EXPECT_EQ(vault_->facts_of_kind("kiv/jot").value().size(), 3u);
}

// The second state is the head, so a snapshot built from the chain must agree with the index kept
// on disk, the order of the results included.
TEST_F(VaultReadsTest, SnapshotAtTheHeadMatchesTheVault) {
  auto snapshot = open_snapshot_index(*vault_, state(1));
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->latest_facts_of_kind("kiv/jot"), vault_->latest_facts_of_kind("kiv/jot"));
  EXPECT_EQ(snapshot->facts_of_kind("core/path"), vault_->facts_of_kind("core/path"));
  EXPECT_EQ(snapshot->paths_with_prefix(std::nullopt), vault_->paths_with_prefix(std::nullopt));
  EXPECT_EQ(snapshot->entries_with_content(), vault_->entries_with_content());
  EXPECT_EQ(content(*snapshot, kEntryA), "hello again");
}

TEST_F(VaultReadsTest, SnapshotFailures) {
  const Hash nothing = *Hash::from_hex(std::string(64, '0'));
  EXPECT_EQ(open_snapshot_index(*vault_, nothing).error().message(),
            "not found: state " + nothing.to_hex());
  // A snapshot is chosen by state hash, so this state can be tested without becoming the head of
  // the chain.
  const auto broken =
      write_fixture(R"({"states":[{"created_at_ns":5,"facts":[{"kind":"kiv/jot","entry":")" +
                        kEntryA + R"(","damage":"missing"}]}],"head":null})",
                    dir_.path());
  // A missing fact fails the snapshot as a whole and names the fact; a partial view of the state
  // is not returned.
  EXPECT_EQ(open_snapshot_index(*vault_, *Hash::from_hex(broken.states[0])).error().message(),
            "not found: fact " + broken.facts[0][0]);
}

}  // namespace
