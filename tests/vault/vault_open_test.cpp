/*
 * Checks how open_vault brings index.db to the head of the state chain: by a first build, by
 * catching up, by a rebuild, or by leaving it alone. A test writes a chain with write_fixture,
 * opens the vault, and then inspects facts, entries and vault_state through a separate SQL
 * connection. Writing a second chain into the same directory moves the head while index.db stays
 * behind, which sets up the later opens. This works because equal states get equal hashes, so a
 * longer chain can continue a shorter one.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/vault/temp_dir.hpp"
#include "tests/vault/vault_fixture.hpp"
#include "tools/mkvault/write_deposit.hpp"
#include "vault/cartulor/index/schema.hpp"
#include "vault/cartulor/vault/load_blobs.hpp"
#include "vault/cartulor/vault/open_vault.hpp"
#include "vault/cartulor/vault/read_head.hpp"
#include "vault/cartulor/vault/walk_chain.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vault::cartulor;
using vault_test::fact;
using vault_test::kEntryA;
using vault_test::kEntryB;
using vault_test::sql_rows;
using vault_test::TempDir;
using vault_test::write_file;
using vault_test::write_fixture;

// A description of `states` states holding `per_state` facts each; fact i of state s is a kiv/jot
// fact with the body {"n":<s*per_state+i>}, so every fact is distinct.
std::string numbered_chain(int states, int per_state, std::int64_t first_ns = 1'000) {
  // State s is dated first_ns + s, and the entries alternate, beginning with kEntryB. With 3
  // states of 2 facts, state 1 holds n = 2 and n = 3 for kEntryA at time 1001. A chain with more
  // states but the same other arguments starts with the same states, which the catch-up tests rely
  // on.
  std::string out = R"({"states":[)";
  for (int s = 0; s < states; ++s) {
    if (s) out += ',';
    out += R"({"created_at_ns":)" + std::to_string(first_ns + s) + R"(,"facts":[)";
    for (int i = 0; i < per_state; ++i) {
      if (i) out += ',';
      out += fact("kiv/jot", s % 2 ? kEntryA : kEntryB,
                  R"({"n":)" + std::to_string(s * per_state + i) + "}");
    }
    out += "]}";
  }
  return out + "]}";
}

class VaultOpenTest : public ::testing::Test {
 protected:
  fs::path db() const { return dir_->path() / "index.db"; }
  const fs::path& dir() const { return dir_->path(); }
  // Starts over in an empty directory, for tests that loop over cases.
  void fresh_dir() { dir_ = std::make_unique<TempDir>(); }

  // The vault is destroyed on return, so the SQL that follows does not run beside an open one. A
  // failed ASSERT leaves just this helper; the calling test goes on.
  void open_ok() {
    auto vault = open_vault(dir());
    ASSERT_TRUE(vault) << vault.error().message();
  }
  // Success is turned into the word "opened", so an unexpected success shows up as a readable
  // mismatch.
  std::string open_error() {
    auto vault = open_vault(dir());
    return vault ? std::string("opened") : vault.error().message();
  }
  // Gives one line such as "<hash>|1002|6", or an empty list while no state has been applied.
  std::vector<std::string> state_row() {
    return sql_rows(db(), "SELECT head_hash, head_updated_at_ns, fact_count FROM vault_state");
  }
  // seq order is the order in which the facts were applied.
  std::vector<std::string> bodies() {
    return sql_rows(db(), "SELECT body FROM facts ORDER BY seq");
  }

  // Held by pointer because a TempDir cannot be assigned; fresh_dir replaces the object, and the
  // old directory goes with it.
  std::unique_ptr<TempDir> dir_ = std::make_unique<TempDir>();
};

TEST_F(VaultOpenTest, DirectoryWithoutCella) {
  EXPECT_EQ(open_error(), "not found: no vault at " + dir().string() + " (missing cella/)");
  // The refusal comes before anything is created, so a wrong path is not littered with an index.
  EXPECT_TRUE(fs::is_empty(dir()));
  // A plain file of that name does not count: cella has to be a directory.
  write_file(dir() / "cella", "a file, not a directory");
  EXPECT_EQ(open_error(), "not found: no vault at " + dir().string() + " (missing cella/)");
}

// The store's directories and the index schema are set up before the head is read. The open
// therefore fails but leaves an empty index at schema version 2.
TEST_F(VaultOpenTest, CellaWithoutHeadStillCreatesStoreAndIndex) {
  fs::create_directories(dir() / "cella");
  EXPECT_EQ(open_error(), "not found: head pinax (not a vault?)");
  for (const char* sub : {"deposita", "pinakes", "pinax-locks", "tmp"}) {
    EXPECT_TRUE(fs::is_directory(dir() / "cella" / sub)) << sub;
  }
  EXPECT_EQ(sql_rows(db(), "PRAGMA user_version"), std::vector<std::string>{"2"});
  EXPECT_TRUE(sql_rows(db(), "SELECT * FROM facts").empty());
}

// The first three heads break the format: 65 bytes with a newline, 63 digits, and an uppercase
// digit. The last one is well formed but names no state, so it gets a different error.
TEST_F(VaultOpenTest, BadHeads) {
  const auto written = write_fixture(R"({"states":[{}]})", dir());
  const fs::path head = dir() / "cella" / "pinakes" / "head";
  const struct {
    std::string pinax;
    std::string message;
  } cases[] = {
      {*written.head + "\n", "integrity error: head pinax bytes are not 64 lowercase hex digits"},
      {written.head->substr(0, 63),
       "integrity error: head pinax bytes are not 64 lowercase hex digits"},
      {"A" + written.head->substr(1),
       "integrity error: head pinax bytes are not 64 lowercase hex digits"},
      {std::string(64, '0'), "not found: state " + std::string(64, '0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pinax);
    write_file(head, c.pinax);
    EXPECT_EQ(open_error(), c.message);
  }
  // With the right head back the vault opens, so the failed attempts left nothing behind that
  // blocks it.
  write_file(head, *written.head);
  open_ok();
}

TEST_F(VaultOpenTest, FirstOpenIndexesTheWholeChain) {
  const auto written = write_fixture(R"({"states":[
      {"created_at_ns":5,"facts":[)" + fact("kiv/jot", kEntryA, R"({"n":0})") +
                                         R"(]},
      {"created_at_ns":7,"facts":[)" + fact("kiv/jot", kEntryB, R"({"n":1})") +
                                         "," + fact("kiv/jot", kEntryB, R"({"n":1})") +
                                         R"(,{"raw":"not json"}]}]})",
                                     dir());
  open_ok();
  // Four facts are listed but three rows result: the repeated fact gets a row of its own, and the
  // blob that is not JSON is skipped without failing the open.
  EXPECT_EQ(bodies(), (std::vector<std::string>{R"({"n":0})", R"({"n":1})", R"({"n":1})"}));
  // Every listed hash counts, the repeated one and the one that does not parse included.
  EXPECT_EQ(state_row(), std::vector<std::string>{*written.head + "|7|4"});
  // ingested_at_ns is the time of the state that brought the entry in: 5 for kEntryA, 7 for
  // kEntryB.
  EXPECT_EQ(sql_rows(db(), "SELECT id, ingested_at_ns FROM entries ORDER BY id"),
            (std::vector<std::string>{kEntryA + "|5", kEntryB + "|7"}));
}

TEST_F(VaultOpenTest, CatchUpAppliesOnlyTheNewerStatesInOrder) {
  write_fixture(numbered_chain(1, 2), dir());
  open_ok();
  // A marker on a kept row shows the catch-up did not rebuild.
  vault_test::run_sql(db(), "UPDATE facts SET state_ns = -1 WHERE seq = 1;");
  // The first state is the same as before, so the recorded head lies on the new chain and two
  // states remain to be applied.
  const auto written = write_fixture(numbered_chain(3, 2), dir());
  open_ok();
  // Row 1 still shows -1, where a rebuild would have written 1000 again. The new rows continue the
  // numbering at seq 3.
  EXPECT_EQ(sql_rows(db(), "SELECT seq, body, state_ns FROM facts ORDER BY seq"),
            (std::vector<std::string>{"1|{\"n\":0}|-1", "2|{\"n\":1}|1000", "3|{\"n\":2}|1001",
                                      "4|{\"n\":3}|1001", "5|{\"n\":4}|1002", "6|{\"n\":5}|1002"}));
  EXPECT_EQ(state_row(), std::vector<std::string>{*written.head + "|1002|6"});
}

// Had the second open walked down to the root of the chain, it would have failed on the missing
// state.
TEST_F(VaultOpenTest, CurrentIndexLoadsNoOlderState) {
  const auto written = write_fixture(numbered_chain(3, 1), dir());
  open_ok();
  // The first state's blob is gone: an index at the head never needs it.
  fs::remove_all(dir() / "cella" / "deposita" / written.states[0]);
  open_ok();
  EXPECT_EQ(bodies().size(), 3u);
}

TEST_F(VaultOpenTest, ChangedSchemaVersionRebuilds) {
  const auto written = write_fixture(numbered_chain(2, 2), dir());
  open_ok();
  // The planted row tells a rebuild from a mere version bump: if the old rows were kept, it would
  // appear as a fifth fact. The rebuilt rows also start again at seq 1.
  vault_test::run_sql(db(),
                      "INSERT INTO facts (entry_id, kind, body, state_ns) VALUES ('x', 'a/b', "
                      "'{}', 0); PRAGMA user_version = 1;");
  open_ok();
  EXPECT_EQ(sql_rows(db(), "PRAGMA user_version"), std::vector<std::string>{"2"});
  EXPECT_EQ(sql_rows(db(), "SELECT seq, body FROM facts ORDER BY seq"),
            (std::vector<std::string>{"1|{\"n\":0}", "2|{\"n\":1}", "3|{\"n\":2}", "4|{\"n\":3}"}));
  EXPECT_EQ(state_row(), std::vector<std::string>{*written.head + "|1001|4"});
}

// The recorded head cannot be reached from the new head, so there is no point to catch up from.
// The four old facts must go, leaving the single fact of the other chain.
TEST_F(VaultOpenTest, OffChainRecordedHeadRebuilds) {
  write_fixture(numbered_chain(2, 2), dir());
  open_ok();
  // Another chain altogether (other times, so other hashes) becomes the head.
  const auto other = write_fixture(numbered_chain(1, 1, 50), dir());
  open_ok();
  EXPECT_EQ(bodies(), std::vector<std::string>{R"({"n":0})"});
  EXPECT_EQ(state_row(), std::vector<std::string>{*other.head + "|50|1"});
}

TEST_F(VaultOpenTest, RecordedStateBeyondTheHeadIsKept) {
  // Another process has brought the index further than the head this open reads.
  const auto written = write_fixture(numbered_chain(3, 1), dir());
  open_ok();
  // The head now points to an ancestor of the recorded state, unlike the off-chain case. A rebuild
  // would cut the index back to two facts and undo the other process's work.
  write_file(dir() / "cella" / "pinakes" / "head", written.states[1]);
  open_ok();
  EXPECT_EQ(state_row(), std::vector<std::string>{written.states[2] + "|1002|3"});
  EXPECT_EQ(bodies().size(), 3u);
}

// A state whose second fact blob is missing: the states before it stay applied, nothing of it
// is written, and once the blob is there the next open finishes without duplicating a fact.
TEST_F(VaultOpenTest, MissingFactBlobKeepsEarlierStatesAndResumes) {
  // Both rounds must end alike, whether the first state is applied in the failing open or was
  // already indexed by an earlier one.
  for (const bool index_first : {false, true}) {
    SCOPED_TRACE(index_first ? "catch-up" : "first open");
    fresh_dir();
    if (index_first) {
      // This chain equals the first state written below (time 1000, kEntryB, n = 0), so its hash
      // matches and the next open is a true catch-up.
      write_fixture(numbered_chain(1, 1), dir());
      open_ok();
    }
    const auto written = write_fixture(
        R"({"states":[{"created_at_ns":1000,"facts":[)" + fact("kiv/jot", kEntryB, R"({"n":0})") +
            R"(]},{"created_at_ns":1001,"facts":[)" + fact("kiv/jot", kEntryA, R"({"n":1})") +
            R"(,{"kind":"kiv/jot","entry":")" + kEntryA +
            R"(","body":{"n":2},"damage":"missing"},)" + fact("kiv/jot", kEntryA, R"({"n":3})") +
            "]}]}",
        dir());
    // Indexes are state, then fact, both from zero: the fact with n = 2 in the second state.
    const std::string missing = written.facts[1][1];
    EXPECT_EQ(open_error(), "not found: fact " + missing);
    // n = 1 comes before the missing blob in the same state and is still absent: a state is
    // applied whole or not at all. kEntryA, which first appears there, is absent from entries too.
    EXPECT_EQ(bodies(), std::vector<std::string>{R"({"n":0})"});
    EXPECT_EQ(state_row(), std::vector<std::string>{written.states[0] + "|1000|1"});
    EXPECT_EQ(sql_rows(db(), "SELECT id FROM entries"), std::vector<std::string>{kEntryB});

    platform::json::Object body;
    // Building the same fact text again gives the same hash, so the deposit lands where the chain
    // expects it.
    body.insert_or_assign("n", 2);
    ASSERT_TRUE(mkvault::write_deposit(
        dir() / "cella", mkvault::fact_blob_text("kiv/jot", kEntryA, body), mkvault::Damage::None));
    open_ok();
    EXPECT_EQ(bodies(),
              (std::vector<std::string>{R"({"n":0})", R"({"n":1})", R"({"n":2})", R"({"n":3})"}));
    // The count is 1 + 3: the resumed open starts after the recorded state and does not count its
    // fact twice.
    EXPECT_EQ(state_row(), std::vector<std::string>{written.states[1] + "|1001|4"});
  }
}

// A state's facts rows go in by statements of many rows; a failure after some of them were
// written still takes the whole state back, and mime, path and blob rows with it.
TEST_F(VaultOpenTest, FailureLateInALargeStateWritesNothingOfIt) {
  std::string facts;
  // Each fact ends with a comma because the damaged one is appended straight after the loop.
  for (int i = 0; i < 70; ++i) {
    facts += fact("core/path", i % 2 ? kEntryA : kEntryB,
                  R"({"path":"p/)" + std::to_string(i) + R"(.md","linked":true})") +
             ",";
  }
  const auto written = write_fixture(
      R"({"states":[{"created_at_ns":1000,"facts":[)" + fact("kiv/jot", kEntryB, R"({"n":0})") +
          R"(]},{"created_at_ns":1001,"facts":[)" + facts + R"({"kind":"kiv/jot","entry":")" +
          kEntryA + R"(","body":{"n":2},"damage":"missing"}]}]})",
      dir());
  // The path facts take places 0 to 69, so the missing one is number 70 and the failure comes
  // after all of them.
  EXPECT_EQ(open_error(), "not found: fact " + written.facts[1][70]);
  EXPECT_EQ(bodies(), std::vector<std::string>{R"({"n":0})"});
  EXPECT_EQ(state_row(), std::vector<std::string>{written.states[0] + "|1000|1"});
  // The paths derived from the facts must vanish together with the facts, or a lookup would find a
  // path of a state that was not applied.
  EXPECT_TRUE(sql_rows(db(), "SELECT path FROM paths").empty());
  EXPECT_EQ(sql_rows(db(), "SELECT id FROM entries"), std::vector<std::string>{kEntryB});
}

TEST_F(VaultOpenTest, DamagedFactBlobsNameTheFact) {
  const struct {
    const char* damage;
    std::string prefix;
  } cases[] = {
      {"sha256", "integrity error: fact "},
      {"blake3", "integrity error: fact "},
      {"meta", "substrate error: malformed meta file in cella"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    fresh_dir();
    const auto written = write_fixture(R"({"states":[{"facts":[{"kind":"kiv/jot","entry":")" +
                                           kEntryA + R"(","damage":")" + c.damage + R"("}]}]})",
                                       dir());
    // The two content checks name the fact, while the meta error does not, so the hash is added
    // only to a prefix that ends with "fact ".
    const std::string expected =
        c.prefix.ends_with("fact ") ? c.prefix + written.facts[0][0] : c.prefix;
    EXPECT_EQ(open_error(), expected);
    // The sole state failed, so no head was recorded, and a later open has to start from the
    // beginning.
    EXPECT_TRUE(state_row().empty());
  }
}

// SQLite can read a name starting with "file:" as a URI, in which # begins a fragment. The path
// must be relative for the prefix to come first, hence the change of working directory.
TEST_F(VaultOpenTest, FolderNamedLikeAUriHoldsItsOwnIndex) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir());
  write_fixture(numbered_chain(1, 1), "file:v#x");
  {
    auto vault = open_vault("file:v#x");
    // EXPECT instead of ASSERT, so that a failed open still reaches the line that restores the
    // working directory, which the whole process shares.
    EXPECT_TRUE(vault) << vault.error().message();
  }
  fs::current_path(previous);
  EXPECT_EQ(sql_rows(dir() / "file:v#x" / "index.db", "SELECT count(*) FROM facts"),
            std::vector<std::string>{"1"});
  EXPECT_FALSE(fs::exists(dir() / "file:v"));
}

// Two processes open the same vault at once, first on a new index, then to catch up: each fact
// is indexed once and vault_state names the head.
TEST_F(VaultOpenTest, TwoProcessesAtOnce) {
  // The first round indexes 40 states, or 1000 facts, from nothing. The second finds those in
  // place and has states 40 to 79 to add, ending at 2000.
  for (const int states : {40, 80}) {
    SCOPED_TRACE(states);
    const auto written = write_fixture(numbered_chain(states, 25), dir());
    // The pipe serves as a starting gate: both children block in read until the last write end is
    // closed, then get end of file at about the same time. Each child must close its own copy of
    // the write end, or it would keep itself waiting.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(gate[1]);
        char byte;
        (void)::read(gate[0], &byte, 1);  // returns when the parent closes its end
        // The child ends with _exit and does not return through the fixture, whose TempDir would
        // delete the vault the others are using.
        auto vault = open_vault(dir());
        ::_exit(vault ? 0 : 1);
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // A child exits with 0 only if its open succeeded, so losing the race for the database must
      // not turn into an error.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::string total = std::to_string(states * 25);
    // Each body is unique in the chain, so a fact indexed twice would push the first count above
    // the second.
    EXPECT_EQ(sql_rows(db(), "SELECT count(*), count(DISTINCT body) FROM facts"),
              std::vector<std::string>{total + "|" + total});
    EXPECT_EQ(sql_rows(db(), "SELECT head_hash, fact_count FROM vault_state"),
              std::vector<std::string>{*written.head + "|" + total});
  }
}

TEST_F(VaultOpenTest, ChainReads) {
  const auto written = write_fixture(numbered_chain(3, 1), dir());
  auto vault = open_vault(dir());
  ASSERT_TRUE(vault);
  EXPECT_EQ(read_head(*vault), *written.head);
  EXPECT_EQ(vault->head()->to_hex(), *written.head);
  auto chain = walk_chain(*vault, *vault->head());
  ASSERT_TRUE(chain);
  std::vector<std::string> hashes;
  for (const auto& link : *chain) hashes.push_back(link.hash.to_hex());
  // The chain runs from the head back to the root, newest first, so index 2 below is the oldest
  // state.
  EXPECT_EQ(hashes,
            (std::vector<std::string>{written.states[2], written.states[1], written.states[0]}));
  EXPECT_EQ((*chain)[2].state.created_at_ns, 1000);

  const auto fact_hash = *vault::hordel::Hash::from_hex(written.facts[0][0]);
  // load_fact returns the blob's raw text; 15 characters cover the type field and its comma.
  EXPECT_EQ(load_fact(*vault, fact_hash).value().substr(0, 15), R"({"type":"fact",)");
  // The hash exists in the store but names a fact, so the error is about the blob's type and not
  // about a missing state.
  auto not_a_state = load_state(*vault, fact_hash);
  ASSERT_FALSE(not_a_state);
  EXPECT_EQ(not_a_state.error().message(), R"(malformed: state blob: type != "state")");
  const auto nothing = *vault::hordel::Hash::from_hex(std::string(64, '1'));
  EXPECT_EQ(load_fact(*vault, nothing).error().message(), "not found: fact " + nothing.to_hex());
}

}  // namespace
