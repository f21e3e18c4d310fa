// Where an evaluation ends with an error instead of a result: searches that the regex engine
// gives up on, and queries that outgrow the evaluation budget. And what cutting a text into
// pieces costs: the pieces, never a copy of the whole text per piece.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/druvo/eval_support.hpp"

// The bytes this binary allocates while a count is running. AddressSanitizer brings its own
// allocator, so there the count is not taken.
#if !defined(__SANITIZE_ADDRESS__)
#define KIV_COUNTS_ALLOCATIONS 1
namespace {
std::atomic<bool> counting{false};
std::atomic<std::size_t> allocated{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    allocated.fetch_add(size, std::memory_order_relaxed);
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The replacement pair is malloc and free; GCC sees free reached from a delete expression.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
#endif

namespace druvo::testing {
namespace {

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string failure_of(const std::expected<QueryResult, QueryError>& result) {
  return result ? "no failure" : display_query_error(result.error());
}

constexpr std::size_t kPieces = 20'000;

TEST(TextPieces, CostThePiecesNotTheText) {
#ifndef KIV_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#else
  TestArbor arbor = TestArbor::from_tree("t");
  const NodeId t = arbor.id("t");
  arbor.property(t, "words", Value::text(repeated("ab ", kPieces)))
      .property(t, "chars", Value::text(repeated("é", kPieces - 2)))
      .property(t, "lines", Value::text(repeated("a line\r\n", kPieces)))
      .property(t, "fields", Value::text(repeated("ab,", kPieces - 1)));
  const struct {
    const char* query;
    std::size_t pieces;
  } cases[] = {
      {"/t::words | words", kPieces},
      {"/t::chars | split(\"\")", kPieces},
      {"/t::lines | lines", kPieces},
      {"/t::fields | split", kPieces},
      {"/t::fields | split | upper", kPieces},
      // The pieces keep the filter's capture, the whole text, without a copy each.
      {"/t | [::words =~ '^(.*)$'] | ::words | words", kPieces},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Query query = parse_or_throw(c.query);
    allocated = 0;
    counting = true;
    auto result = evaluate_query(query, arbor);
    counting = false;
    EXPECT_TRUE(result) << failure_of(result);
    if (!result) continue;
    EXPECT_EQ(result->values().size(), c.pieces);
    // An item, its piece and their share of the lists: a few hundred bytes. A copy of the
    // whole text per piece would be 40 kB or more each.
    EXPECT_LT(allocated / c.pieces, 2'000u);
  }
#endif
}

class RegexLimits : public ::testing::Test {
 protected:
  RegexLimits() : arbor(TestArbor::from_tree("t u")) {
    arbor.property(arbor.id("t"), "s", Value::text(std::string(28, 'a') + "!"))
        .property(arbor.id("u"), "s", Value::text("aaaa!"));
  }
  TestArbor arbor;
};

// "!" is in the text, yet the first alternative explodes before the search reaches it: no
// operator can answer, so the evaluation fails, naming the pattern and the bound.
TEST_F(RegexLimits, ASearchTheEngineGivesUpOnFailsTheEvaluation) {
  const std::string gave_up =
      "evaluation error: regex '(?:^(a|a)*$)|!' reached the match limit of 5000000 steps "
      "before it could tell whether it matches";
  const struct {
    const char* query;
    std::string failure;
  } cases[] = {
      {"/*[::s =~ /(?:^(a|a)*$)|!/]", gave_up},
      {"/*[::s !~ /(?:^(a|a)*$)|!/]", gave_up},
      {"/* | (::s ?= ~((?:^(a|a)*$)|!) ? 1 : 2)", gave_up},
      {"/*::s | s/(?:^(a|a)*$)|!/X/",
       "evaluation error: substitution pattern '(?:^(a|a)*$)|!' reached the match limit of "
       "5000000 steps before it could tell whether it matches"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(failure_of(run_checked(c.query, arbor)), c.failure);
  }
  // Over a short text the same searches answer.
  expect_results(arbor, {
                            {"/u[::s =~ /(?:^(a|a)*$)|!/]", "u"},
                            {"/u[::s !~ /(?:^(a|a)*$)|!/]", ""},
                            {"/u::s | s/(?:^(a|a)*$)|!/X/", "= \"aaaaX\""},
                            {"/u::s | s/(?:^(a|a)*$)|!/X/g", "= \"aaaaX\""},
                        });
}

// A name test asks the same engine: the node whose name it gives up on fails the evaluation
// rather than being passed over.
TEST(NameRegexLimits, ANameTestTheEngineGivesUpOnFailsTheEvaluation) {
  const std::string long_name = std::string(28, 'a') + "b";
  TestArbor arbor = TestArbor::from_tree("p(" + long_name + ") q(aab)");
  const std::string gave_up =
      "evaluation error: regex '(?:^(a|a)*$)|b' reached the match limit of 5000000 steps "
      "before it could tell whether it matches";
  for (const char* query : {"/*/~((?:^(a|a)*$)|b)", "//~((?:^(a|a)*$)|b)"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(failure_of(run_checked(query, arbor)), gave_up);
  }
  expect_results(arbor, {{"/q/~((?:^(a|a)*$)|b)", "aab"}});
}

TEST(EvalBudget, QueriesThatOutgrowItFailNamingIt) {
  TestArbor arbor = TestArbor::from_tree("r(a b c d e f g h i j k l) t");
  arbor.property(arbor.id("t"), "text", Value::text(repeated("w ", 500)));
  for (NodeId child : arbor.children(arbor.id("r"))) {
    arbor.property(child, "three",
                   Value::list({Value::integer(1), Value::integer(2), Value::integer(3)}));
  }
  const struct {
    const char* query;
    std::size_t budget;
    std::size_t fits;  // a budget under which the same query answers
  } cases[] = {
      // 12 starts with 11 * 10 * 9 ways each through distinct siblings
      {"/r/*(>>*|<<*){3}", 5'000, 1'000'000},
      {"/r/* @| window(..)", 100, 200},      // 12 items, each with 12 copies
      {"/t::text | words", 100, 600},        // 500 pieces
      {"/r/* | .(>>*) | .(<<*)", 100, 200},  // 12 items, then 66 ways each way
      {"/r/*::three | ...", 30, 40},         // 12 paths, spread into 36 items
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(failure_of(run_checked(c.query, arbor, EvalLimits{c.budget})),
              "evaluation error: the query outgrew the evaluation budget of " +
                  std::to_string(c.budget) + " items, paths and walk contexts");
    auto answered = run_checked(c.query, arbor, EvalLimits{c.fits});
    EXPECT_TRUE(answered) << failure_of(answered);
    if (!answered) continue;
    auto unbounded = run_checked(c.query, arbor);
    EXPECT_TRUE(unbounded);
    if (!unbounded) continue;
    EXPECT_EQ(show(*answered, arbor), show(*unbounded, arbor));
  }
}

// A failure inside a sub-query, a join or a macro's evaluation ends the whole evaluation.
TEST(EvalBudget, AFailureAnywhereEndsTheWholeEvaluation) {
  TestArbor arbor = TestArbor::from_tree("r(a b c d e f g h i j k l)");
  for (const char* query : {
           "/r/a | .((>>*|<<*){3})",
           "/r/a | .(. | .((>>*|<<*){3}))",
           "/r/a <=> /r/*(>>*|<<*){3}",
       }) {
    SCOPED_TRACE(query);
    EXPECT_EQ(failure_of(run_checked(query, arbor, EvalLimits{1'000})),
              "evaluation error: the query outgrew the evaluation budget of 1000 items, paths "
              "and walk contexts");
  }
}

}  // namespace
}  // namespace druvo::testing
