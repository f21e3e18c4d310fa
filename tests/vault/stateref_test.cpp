/*
 * Follows a state reference from text to state in layers: calendar arithmetic, ISO-8601 parsing,
 * sorting a text into one kind of reference, and resolving that reference against a vault on disk.
 * Each layer leans on the one before, so a failure in an early test often explains those further
 * down. Resolution starts from the head pinax and walks previous links, except for a full hash,
 * which is looked up directly. The fixture therefore keeps one state outside the head's chain to
 * tell the two ways apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/vault/temp_dir.hpp"
#include "tests/vault/vault_fixture.hpp"
#include "tools/mkvault/write_deposit.hpp"
#include "vault/cartulor/stateref/parse_stateref.hpp"
#include "vault/cartulor/stateref/resolve_stateref.hpp"
#include "vault/cartulor/time/days_from_civil.hpp"
#include "vault/cartulor/time/parse_iso8601.hpp"
#include "vault/cartulor/vault/open_vault.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vault::cartulor;
using vault::hordel::Hash;
using vault_test::TempDir;
using vault_test::write_file;
using vault_test::write_fixture;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSecond = 1'000'000'000;
// 2024-01-15T00:00:00Z
constexpr std::int64_t kJan15 = 1'705'276'800 * kSecond;

// The refused text follows this prefix unchanged; parse_stateref passes the same message on for
// texts shaped like dates.
const char* const kIsoError = "malformed: not an ISO-8601 date or date-time: ";

TEST(DaysFromCivil, ProlepticGregorian) {
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
  // Counts through 29 February 2000: 10957 days to 1 January, plus 31 and 29.
  EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
  // A day past the end of its month runs on into the next month.
  EXPECT_EQ(days_from_civil(2024, 2, 30), days_from_civil(2024, 3, 1));
  EXPECT_EQ(days_from_civil(0, 3, 1), -719468);
  // Year 0 exists and is a leap year: from here to 0-03-01 is 365 + 31 + 29 = 425 days.
  EXPECT_EQ(days_from_civil(-1, 1, 1), -719893);
  // Beyond 64 bits of days only for years no instant reaches; then the result saturates.
  EXPECT_EQ(days_from_civil(kMax, 12, 31), kMax);
  EXPECT_EQ(days_from_civil(std::numeric_limits<std::int64_t>::min(), 1, 1),
            std::numeric_limits<std::int64_t>::min());
}

// A text without an offset is read as UTC. An offset is subtracted: 10:00+02:00 is 08:00 UTC,
// 10:00-0530 is 15:30, and a bare date with +01 starts an hour before UTC midnight. Numbers may
// carry a plus sign or extra zeros in some places.
TEST(ParseIso8601, AcceptedForms) {
  const struct {
    const char* text;
    // Second 60 runs on into the next minute, so 23:59:60 is the following midnight. Nanoseconds
    // in 64 bits reach about 292 years either side of 1970; instants beyond that clamp to the
    // nearest end, so 2300 gives kMax and year 0 the minimum. The row with the largest year checks
    // that the added time and offset do not overflow either.
    std::int64_t ns;
  } cases[] = {
      {"2024-01-15", kJan15},
      {"2024-01-15Z", kJan15},
      {"2024-1-5", kJan15 - 10 * 86400 * kSecond},
      {"+2024-01-15", kJan15},
      {"2024-+01-+15", kJan15},
      {"002024-1-15", kJan15},
      {"2024-01-15T00:00:00.000000000Z", kJan15},
      {"2024-01-15T10:00+02:00", kJan15 + 8 * 3600 * kSecond},
      {"2024-01-15T10:00+0200", kJan15 + 8 * 3600 * kSecond},
      {"2024-01-15T10:00:00-0530", kJan15 + (15 * 3600 + 30 * 60) * kSecond},
      {"2024-01-15+01", kJan15 - 3600 * kSecond},
      {"2024-01-05+01:00", kJan15 - 10 * 86400 * kSecond - 3600 * kSecond},
      {"2024-01-15T10:00.5Z", kJan15 + 36000 * kSecond + 500'000'000},
      {"2024-01-15T10:00:01.123456789Z", kJan15 + 36001 * kSecond + 123'456'789},
      {"2024-01-15T23:59:60Z", kJan15 + 86400 * kSecond},
      {"2024-01-15T+10:+00Z", kJan15 + 36000 * kSecond},
      {"2023-02-29", 1'677'628'800 * kSecond},  // 2023-03-01
      {"2024-04-31", 1'714'521'600 * kSecond},  // 2024-05-01
      {"1969-12-31T23:59:59Z", -kSecond},
      {"2300-01-01", kMax},
      {"9223372036854775807-12-31T23:59:60.999999999-23:59", kMax},
      {"0-1-1", std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_iso8601(c.text);
    EXPECT_TRUE(parsed) << parsed.error().message();
    if (!parsed) continue;
    EXPECT_EQ(*parsed, c.ns);
  }
}

// Many rows sit just past a limit: hour 24, minute 60, second 61, an offset of 24:00, a tenth
// fraction digit, a year of 2^63. Days are held to 1..31 whatever the month, so 32 is refused here
// while 31 April is accepted above. Single-digit months and days are fine in a bare date but not
// before an offset, as 2024-1-5+01:00 shows.
TEST(ParseIso8601, Refusals) {
  for (const char* text : {"2024-01-15t10:00",
                           "2024-01-15T10:00z",
                           "2024-01-15 10:00",
                           "2024-01-15T24:00",
                           "2024-01-15T10:60",
                           "2024-01-15T10:00:61",
                           "2024-01-15T10:00+24:00",
                           "2024-01-15T10:00+01:60",
                           "2024-01-15T10:00+1",
                           "2024-01-15T10:00+01:0",
                           "2024-01-15T10:00.1234567890Z",
                           "2024-01-15T10:00.Z",
                           "2024-01-15T",
                           "2024-01-15TZ",
                           "2024-01-15T10",
                           "2024-01-15T1:2:3:4",
                           "2024-1-5+01:00",
                           "2024-13-01",
                           "2024-00-01",
                           "2024-01-32",
                           "2024-01-00",
                           "2024-01",
                           "2024-01-15-01-02",
                           "-2024-01-15",
                           "9223372036854775808-01-01",
                           "2024-01-15T10:-5Z",
                           "2024-01-15T10:00+01:00Z",
                           "2024-01-15\xC3\xA9",
                           "2024-01-15T10:00ZZ",
                           "++2024-01-15",
                           "2024-01-15T10:00 "}) {
    SCOPED_TRACE(text);
    auto parsed = parse_iso8601(text);
    EXPECT_FALSE(parsed) << *parsed;
    if (parsed) continue;
    EXPECT_EQ(parsed.error().message(), std::string(kIsoError) + text);
  }
}

// A bare ~ means one step back. Eight hex digits are a prefix even when they look like a date, as
// 20240115 does; the hyphens make it a date. Prefixes run from 8 to 63 digits, and 64 make a full
// hash.
TEST(ParseStateref, Forms) {
  const std::string full(64, 'a');
  const struct {
    std::string text;
    StateRef ref;
  } cases[] = {
      {"current", {StateRef::Current{}}},
      {"~", {StateRef::Back{1}}},
      {"~0", {StateRef::Back{0}}},
      {"~+2", {StateRef::Back{2}}},
      {"~18446744073709551615", {StateRef::Back{18446744073709551615u}}},
      {full, {StateRef::Hash{*Hash::from_hex(full)}}},
      {"0123abcd", {StateRef::Prefix{"0123abcd"}}},
      {"20240115", {StateRef::Prefix{"20240115"}}},
      {full.substr(1), {StateRef::Prefix{full.substr(1)}}},
      {"2024-01-15", {StateRef::At{kJan15}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_stateref(c.text);
    EXPECT_TRUE(parsed) << parsed.error().message();
    if (!parsed) continue;
    EXPECT_EQ(*parsed, c.ref);
  }
}

// The shape of the text picks the message: a leading ~ gives the relative error, lowercase hex of
// a wrong length the prefix error, and a date shape the ISO error. So 2024 is a short prefix, not
// a year, while 0123ABCD is no reference at all. The two long counts are 2^64 and ten times that;
// both would wrap to 0 and pass for ~0.
TEST(ParseStateref, Refusals) {
  const std::string prefix_error =
      "malformed: hash prefix must be 8..=63 hex digits (or 64 for a full hash): ";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "malformed: not a stateref: "},
      {"Current", "malformed: not a stateref: Current"},
      {" current", "malformed: not a stateref:  current"},
      {"0123ABCD", "malformed: not a stateref: 0123ABCD"},
      {"head", "malformed: not a stateref: head"},
      {"~+", "malformed: bad relative stateref: ~+"},
      {"~-", "malformed: bad relative stateref: ~-"},
      {"~-1", "malformed: bad relative stateref: ~-1"},
      {"~x", "malformed: bad relative stateref: ~x"},
      {"~++1", "malformed: bad relative stateref: ~++1"},
      {"~~", "malformed: bad relative stateref: ~~"},
      {"~184467440737095516160", "malformed: bad relative stateref: ~184467440737095516160"},
      {"~18446744073709551616", "malformed: bad relative stateref: ~18446744073709551616"},
      {"2024", prefix_error + "2024"},
      {"0123abc", prefix_error + "0123abc"},
      {std::string(65, 'a'), prefix_error + std::string(65, 'a')},
      {"2024-13-01", std::string(kIsoError) + "2024-13-01"},
      {"2024-01-15T10:00\xC3\xA9", std::string(kIsoError) + "2024-01-15T10:00\xC3\xA9"},
      {"\xC3\xA9", "malformed: not a stateref: \xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_stateref(c.text);
    EXPECT_FALSE(parsed);
    if (parsed) continue;
    EXPECT_EQ(parsed.error().message(), c.message);
  }
}

// A chain of three states created at 1000, 2000 and 3000 ns, and a side state after the first.
class ResolveStaterefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto chain = write_fixture(
        R"({"states":[{"created_at_ns":1000},{"created_at_ns":2000},{"created_at_ns":3000}]})",
        dir_.path());
    // Oldest first, so states_[2] is the head.
    states_ = chain.states;
    // Written into the same directory with the first state as its parent. A null head leaves the
    // head pinax on the chain, which is why "current" still gives states_[2].
    const auto side = write_fixture(
        R"({"states":[{"created_at_ns":1500,"previous":")" + states_[0] + R"("}],"head":null})",
        dir_.path());
    side_ = side.states[0];
    auto vault = open_vault(dir_.path());
    ASSERT_TRUE(vault) << vault.error().message();
    vault_ = std::make_unique<Vault>(std::move(*vault));
  }

  // Folds both outcomes into one string so a table needs a single column; no hex hash can begin
  // with "error: ".
  std::string resolve(const std::string& text) {
    auto hash = resolve_stateref(*vault_, text);
    return hash ? hash->to_hex() : "error: " + hash.error().message();
  }

  // Declared first, so the directory is removed only after the vault is destroyed.
  TempDir dir_;
  std::vector<std::string> states_;
  std::string side_;
  std::unique_ptr<Vault> vault_;
};

// Three states have two predecessors at most, so ~3 fails. The side state is found by its full
// hash but not by a prefix, since prefixes are matched along the head's chain. Times are
// inclusive: 0.000003 s is 3000 ns and gives the head, 2900 ns falls back to the state at 2000,
// and 0 ns lies before them all.
TEST_F(ResolveStaterefTest, ReferencesToStatesOrMessages) {
  const std::string nothing(64, '0');
  const struct {
    std::string text;
    std::string result;
  } cases[] = {
      {"current", states_[2]},
      {"~", states_[1]},
      {"~0", states_[2]},
      {"~+2", states_[0]},
      {"~2", states_[0]},
      {"~3", "error: not found: chain has no 3 predecessors"},
      {"~18446744073709551615", "error: not found: chain has no 18446744073709551615 predecessors"},
      {states_[1], states_[1]},
      {side_, side_},
      {nothing, "error: not found: state " + nothing},
      {states_[1].substr(0, 8), states_[1]},
      {states_[0].substr(0, 63), states_[0]},
      {side_.substr(0, 12), "error: not found: no state matches prefix " + side_.substr(0, 12)},
      {"1970-01-01T00:00:00.000003Z", states_[2]},
      {"1970-01-01T00:00:00.0000029Z", states_[1]},
      {"1970-01-01T00:00:00.000001Z", states_[0]},
      {"1970-01-01", "error: not found: no state at or before 1970-01-01"},
      {"1970-01-01T00:00:00.000001+00:00", states_[0]},
      {"2024",
       "error: malformed: hash prefix must be 8..=63 hex digits (or 64 for a full hash): "
       "2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(resolve(c.text), c.result);
  }
}

TEST_F(ResolveStaterefTest, FullHashOfAnythingButALoadableState) {
  const auto fact = write_fixture(
      R"({"states":[{"facts":[{"kind":"kiv/jot","entry":")" + vault_test::kEntryA + R"("}]}],
          "head":null})",
      dir_.path());
  const std::string damaged =
      write_fixture(R"({"states":[{"created_at_ns":9,"damage":"sha256"}],"head":null})",
                    dir_.path())
          .states[0];
  // A fact under a valid hash and a state with a damaged deposit get the same answer as a hash
  // that names nothing.
  for (const std::string& hash : {fact.facts[0][0], damaged}) {
    EXPECT_EQ(resolve(hash), "error: not found: state " + hash);
  }
}

TEST_F(ResolveStaterefTest, HeadFailuresComeFirst) {
  // The vault is already open, so the head must be read when a reference is resolved. The text is
  // still parsed first: "bogus" is refused as malformed before the broken head matters.
  write_file(dir_.path() / "cella" / "pinakes" / "head", "x");
  EXPECT_EQ(resolve("current"),
            "error: integrity error: head pinax bytes are not 64 lowercase hex digits");
  EXPECT_EQ(resolve("~0"),
            "error: integrity error: head pinax bytes are not 64 lowercase hex digits");
  EXPECT_EQ(resolve("bogus"), "error: malformed: not a stateref: bogus");
}

TEST_F(ResolveStaterefTest, BrokenChainPassesThrough) {
  // Takes away the oldest state, leaving the link to it in states_[1].
  fs::remove_all(dir_.path() / "cella" / "deposita" / states_[0]);
  EXPECT_EQ(resolve("~1"), states_[1]);
  // The state reached by the last step is not loaded.
  EXPECT_EQ(resolve("~2"), states_[0]);
  // A third step needs the previous link of the state that is gone.
  EXPECT_EQ(resolve("~3"), "error: not found: state " + states_[0]);
  // The prefix and the date below would both match the head at once, yet they fail: the whole
  // chain is loaded before the search begins.
  EXPECT_EQ(resolve(states_[2].substr(0, 8)), "error: not found: state " + states_[0]);
  EXPECT_EQ(resolve("2024-01-15"), "error: not found: state " + states_[0]);
}

// Two states whose names share a prefix, stored without BLAKE3 verification (no real pair of
// digests shares 32 bits at a known place).
TEST(ResolveStateref, AmbiguousPrefixListsMatchesNewestFirst) {
  TempDir dir;
  const fs::path deposita = dir.path() / "cella" / "deposita";
  const std::string first = "0123abcd" + std::string(56, '1');
  const std::string second = "0123abcd" + std::string(56, '2');
  // The second state names the first as its previous, so with the head on the second both lie on
  // one chain.
  const std::string blobs[][2] = {
      {first, R"({"type":"state","version":1,"previous":null,"added_facts":[],"created_at_ns":1})"},
      {second, R"({"type":"state","version":1,"previous":")" + first +
                   R"(","added_facts":[],"created_at_ns":2})"},
  };
  for (const auto& [name, bytes] : blobs) {
    // The meta is made from the blob's own bytes; only the directory name is invented.
    write_file(deposita / name / "meta", mkvault::meta_text(bytes));
    write_file(deposita / name / "bytes", bytes);
  }
  write_file(dir.path() / "cella" / "pinakes" / "head", second);
  auto objects = vault::binstow::ObjectStore::open(dir.path() / "cella");
  ASSERT_TRUE(objects);
  auto index = platform::sqlite::Connection::open_in_memory();
  ASSERT_TRUE(index);
  // Put together by hand because open_vault takes no such switch here; the false goes to the blob
  // store, and the index is an empty in-memory database.
  const Vault vault(vault::hordel::BlobStore(std::move(*objects), false), std::move(*index));

  auto resolved = resolve_stateref(vault, "0123abcd");
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error(), VaultError::ambiguous_prefix("0123abcd", {second, first}));
  // A ninth digit settles it, as the names go on with 1 and 2.
  EXPECT_EQ(resolve_stateref(vault, "0123abcd2").value().to_hex(), second);
}

TEST(FirstStateAtOrBefore, FollowsChainOrderNotTimeOrder) {
  Chain chain(3);
  // Deliberately out of time order. With a limit of 40 the walk from the head skips 50 and stops
  // at 10, although 30 is nearer to the limit; with 9 nothing qualifies.
  const std::int64_t times[] = {50, 10, 30};  // head first
  for (int i = 0; i < 3; ++i) {
    chain[i].hash.bytes[0] = static_cast<std::uint8_t>(i);
    chain[i].state.created_at_ns = times[i];
  }
  EXPECT_EQ(first_state_at_or_before(chain, 40)->state.created_at_ns, 10);
  EXPECT_EQ(first_state_at_or_before(chain, 50)->state.created_at_ns, 50);
  EXPECT_FALSE(first_state_at_or_before(chain, 9));
  // The first bytes are 00, 01 and 02, so the single digit 0 matches all three in chain order. The
  // minimum of 8 digits belongs to parse_stateref and is not enforced here.
  EXPECT_EQ(states_matching_prefix(chain, "0"),
            (std::vector<Hash>{chain[0].hash, chain[1].hash, chain[2].hash}));
  EXPECT_EQ(states_matching_prefix(chain, "01"), std::vector<Hash>{chain[1].hash});
}

}  // namespace
