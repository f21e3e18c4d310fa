/*
 * Tests the path of a query from request to answer: binding "now", opening the configured vault,
 * choosing a state, parsing, refusing shell stages and evaluating. The small tests cover the split
 * of nanosecond counts, the parsing of the "now" text and the wording of errors. The RunQuery
 * fixture writes a real vault with two states and a config file that points to it, then sends
 * requests through run_query. An answer holds either display strings of nodes or plain values, and
 * a caller must ask is_nodes() before reading it. Where several parts of a request are bad, the
 * order in which failures are reported is fixed here as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "druvo/value/value_text.hpp"
#include "src/driver/bind_now.hpp"
#include "src/driver/driver_error.hpp"
#include "src/driver/run_query.hpp"
#include "tests/src/arbor_fixture.hpp"

namespace kiv {
namespace {

using arbor_test::entry;
using arbor_test::StateSpec;

constexpr const char* kShRefusal =
    "druvo: not yet supported: the sh(...) stage runs external commands; pass --allow-shell";

// Seconds are rounded down, so the nanoseconds stay between 0 and 999'999'999. For -1'000'000'001
// that gives second -2 with 999'999'999, because -2'000'000'000 + 999'999'999 is the count again.
// The two extreme counts show that the rounding itself does not overflow.
TEST(SplitNs, FloorsBeforeTheEpochToo) {
  struct Case {
    std::int64_t count;
    BoundNow expected;
  };
  const std::vector<Case> cases = {
      {0, {0, 0}},
      {1'500'000'000, {1, 500'000'000}},
      {1'999'999'999, {1, 999'999'999}},
      {-1, {-1, 999'999'999}},
      {-1'000'000'000, {-1, 0}},
      {-1'000'000'001, {-2, 999'999'999}},
      {std::numeric_limits<std::int64_t>::min(), {-9'223'372'037, 145'224'192}},
      {std::numeric_limits<std::int64_t>::max(), {9'223'372'036, 854'775'807}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(split_ns(c.count), c.expected);
  }
}

TEST(BindNow, ParsesTheTextAndDropsItsOffset) {
  struct Case {
    std::string text;
    std::optional<BoundNow> expected;  // none: a bad now instant
  };
  // Noon at +02:00 and ten o'clock UTC are the same instant, 1'704'103'200, so both rows expect
  // the same pair. Spaces around the text are accepted; an empty text is an error and does not
  // mean "use the clock", which is what std::nullopt asks for.
  const std::vector<Case> cases = {
      {"2024-01-01T12:00:00+02:00", BoundNow{1'704'103'200, 0}},
      {"2024-01-01T10:00:00Z", BoundNow{1'704'103'200, 0}},
      {" 2024-01-01T00:00:00.999999999Z ", BoundNow{1'704'067'200, 999'999'999}},
      {"1969-12-31T23:59:59.5Z", BoundNow{-1, 500'000'000}},
      {"", std::nullopt},
      {"tomorrow", std::nullopt},
      {"2024-13-01", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto bound = bind_now(c.text);
    if (c.expected) {
      EXPECT_TRUE(bound);
      if (!bound) continue;
      EXPECT_EQ(*bound, *c.expected);
    } else {
      EXPECT_FALSE(bound);
      if (bound) continue;
      // The error keeps the text as it was given, so that the message can quote it.
      EXPECT_EQ(bound.error().text, c.text);
    }
  }
}

TEST(BindNow, WithoutTextReadsTheClock) {
  // The clock is read before and after the call, and the bound second must lie between the two
  // readings. Comparing whole seconds is enough and holds even when a second ends in between.
  const std::int64_t before = now_ns();
  const auto bound = bind_now(std::nullopt);
  const std::int64_t after = now_ns();
  ASSERT_TRUE(bound);
  EXPECT_LT(bound->nanos, 1'000'000'000u);
  EXPECT_GE(bound->secs, before / 1'000'000'000);
  EXPECT_LE(bound->secs, after / 1'000'000'000);
}

TEST(DriverError, MessageOfEachCause) {
  struct Case {
    DriverError error;
    std::string message;
  };
  // DriverError is built from three different kinds of cause. Application errors keep their
  // message as it is, query errors get the prefix "druvo: ", and an empty "now" text leaves the
  // message ending in a space.
  const std::vector<Case> cases = {
      {{AppError::not_found("no kiv vault at /v (run `kiv init` first)")},
       "not found: no kiv vault at /v (run `kiv init` first)"},
      {{druvo::QueryError::parse("empty query")}, "druvo: parse error: empty query"},
      {{druvo::QueryError::lex("x")}, "druvo: lex error: x"},
      {{druvo::QueryError::unsupported("y")}, "druvo: not yet supported: y"},
      {{BadNowInstant{"soon"}}, "bad now instant soon"},
      {{BadNowInstant{""}}, "bad now instant "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.error.message(), c.message);
  }
}

// Jots --work--1 (tag t, a todo) and --work--2 in the first state, --work--3 in the second.
class RunQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    StateSpec first;
    first.add("kiv/vault", entry(1), R"({"protocol":"0.5"})");
    first.profile(entry(2), R"({"name":"work"})", "work");
    first.jot(entry(10), "work", 1, "md", "jots/work/1.md");
    first.add("jot/index", entry(10),
              arbor_test::index_body({{"tags", R"(["t"])"},
                                      {"todos", R"([{"raw":"- [ ] a","description":"a",)"
                                                R"("importance":0,"done":false}])"}}));
    first.jot(entry(11), "work", 2, "md", "jots/work/2.md");
    // Holds just what is new in the later state. The order in the list given to describe() is the
    // order of the states, so "~1" leads back to the first one, without jot 3.
    StateSpec second;
    second.jot(entry(12), "work", 3, "md", "jots/work/3.md");
    vault_test::write_fixture(arbor_test::describe({first, second}), dir_.path() / "vault");
    config_ = (dir_.path() / "config.toml").string();
    vault_test::write_file(config_, "vault = \"" + (dir_.path() / "vault").string() + "\"\n");
  }

  // The fixed "now" keeps results independent of the clock. Tests copy the request and change
  // single fields, so a new field with a default needs no change in them.
  QueryRequest request(std::string expr) const {
    QueryRequest out;
    out.expr = std::move(expr);
    out.config = config_;
    out.now = "2024-01-01T00:00:00Z";
    return out;
  }

  std::vector<std::string> displays(QueryRequest request) const {
    auto answer = run_query(request);
    if (!answer) {
      // ADD_FAILURE and a plain return are used because ASSERT macros work only in functions that
      // return void. The empty result then usually fails the caller's comparison too.
      ADD_FAILURE() << answer.error().message();
      return {};
    }
    EXPECT_TRUE(answer->is_nodes());
    return answer->is_nodes() ? answer->displays() : std::vector<std::string>{};
  }

  std::string failure(QueryRequest request) const {
    auto answer = run_query(request);
    if (answer) {
      ADD_FAILURE() << "no failure for " << request.expr;
      return {};
    }
    return answer.error().message();
  }

  vault_test::TempDir dir_;
  std::string config_;
};

TEST_F(RunQuery, NodeResultsAreDisplayStrings) {
  using Displays = std::vector<std::string>;
  EXPECT_EQ(displays(request("/work/*")), (Displays{"--work--1", "--work--2", "--work--3"}));
  EXPECT_EQ(displays(request("/work/*/*")), (Displays{"--work--1??1"}));
  EXPECT_EQ(displays(request("/tags/*")), (Displays{"..t"}));
  EXPECT_EQ(displays(request("/nothing")), Displays{});

  QueryRequest earlier = request("/work/*");
  earlier.at = "~1";
  EXPECT_EQ(displays(earlier), (Displays{"--work--1", "--work--2"}));
}

TEST_F(RunQuery, ValueResultsAreValues) {
  auto answer = run_query(request("/work/* | rec(\"id\", ;;;id)"));
  ASSERT_TRUE(answer) << answer.error().message();
  ASSERT_FALSE(answer->is_nodes());
  std::vector<std::string> shown;
  for (const druvo::Value& value : answer->values()) shown.push_back(druvo::value_to_json(value));
  EXPECT_EQ(shown, (std::vector<std::string>{R"({"id": 1})", R"({"id": 2})", R"({"id": 3})"}));

  // The bound instant reaches the query in UTC, its written offset dropped (now() shows it at
  // offset zero).
  QueryRequest now = request("= now()");
  // Two o'clock and a quarter of a second at +02:00 is midnight UTC, so second 1'704'067'200 and
  // 250'000'000 nanoseconds are expected.
  now.now = "2024-01-01T02:00:00.25+02:00";
  answer = run_query(now);
  ASSERT_TRUE(answer) << answer.error().message();
  ASSERT_EQ(answer->values().size(), 1u);
  const druvo::Value& instant = answer->values()[0];
  ASSERT_TRUE(instant.is_instant());
  EXPECT_EQ(instant.as_instant_payload(), (druvo::Instant{1'704'067'200, 250'000'000, 0}));
}

// Each row but the last is also wrong in a later part of the request, so the message shows which
// part is looked at first: vault, then "at", then "now", then the expression. In the fourth row
// the unknown function stands after sh(...) and is still the one reported, so the whole expression
// is parsed before the shell refusal.
TEST_F(RunQuery, TheFirstFailureOnTheRoadWins) {
  const std::string missing = (dir_.path() / "missing").string();
  const std::string missing_config = (dir_.path() / "missing.toml").string();
  vault_test::write_file(missing_config, "vault = \"" + missing + "\"\n");

  struct Case {
    const char* name;
    std::optional<std::string> config;  // absent: the fixture's
    std::optional<std::string> at;
    std::string now;
    std::string expr;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"the vault before at, now and the expression", missing_config, "~9", "x", "/work/* | (",
       "not found: no kiv vault at " + missing + " (run `kiv init` first)"},
      {"at before now", std::nullopt, "~9", "x", "/work/* | (",
       "not found: chain has no 9 predecessors"},
      {"now before the expression", std::nullopt, std::nullopt, "", "/work/* | (",
       "bad now instant "},
      {"parsing before the sh refusal", std::nullopt, std::nullopt, "2024-01-01",
       "/work/* | sh(\"x\") | frob", "druvo: not yet supported: pipeline function 'frob'"},
      {"an empty expression", std::nullopt, std::nullopt, "2024-01-01", "",
       "druvo: parse error: empty query"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueryRequest r = request(c.expr);
    // The config falls back to the fixture's when the row has none. "at" and "now" are overwritten
    // in every row, so an absent "at" really means the latest state.
    if (c.config) r.config = c.config;
    r.at = c.at;
    r.now = c.now;
    EXPECT_EQ(failure(r), c.message);
  }
}

TEST_F(RunQuery, RefusesShWhereverItStands) {
  const std::vector<std::string> queries = {
      "/work/* | sh(\"echo hi\")",
      "/work/* | `echo hi`",
      "/nothing/*[(::x | sh(\"cat\")) = 1]",
      "/work/* | .k(/tags/* | sh(\"cat\"))",
      "/work/* <=> /work/*[(;;;id | sh(\"cat\")) = $$;;;id]",
      "= \"${(\"x\" | sh(\"cat\"))}\"",
  };
  for (const std::string& query : queries) {
    SCOPED_TRACE(query);
    EXPECT_EQ(failure(request(query)), kShRefusal);
  }
}

}  // namespace
}  // namespace kiv
