// Whole runs: joined queries and their bindings, de-duplication of branch results, and whether
// a query yields nodes or values.

#include <gtest/gtest.h>

#include "tests/druvo/eval_support.hpp"

namespace druvo::testing {
namespace {

// The k values give p1 two possible partners, o1 by the number 1 and o2 by the text "1", which
// compares equal to it, while p2 with k 2 has none. Changing a value here shifts expectations in
// several tests.
class RunTest : public ::testing::Test {
 protected:
  RunTest() : arbor(TestArbor::from_tree("p(p1 p2) o(o1 o2 o3) q(q1)")) {
    arbor.property(arbor.id("p/p1"), "k", Value::integer(1))
        .property(arbor.id("p/p2"), "k", Value::integer(2))
        .property(arbor.id("o/o1"), "k", Value::integer(1))
        .property(arbor.id("o/o2"), "k", Value::text("1"))
        .property(arbor.id("o/o3"), "k", Value::integer(3))
        .property(arbor.id("q/q1"), "j", Value::text("o2"));
  }
  void check(const std::vector<QueryCase>& cases) { expect_results(arbor, cases); }
  TestArbor arbor;
};

// With <=> an item without a partner is dropped, so p2 vanishes; with <=>? it stays and its
// binding reads as null. Bindings are numbered in join order, $*1 for the first and $*2 for the
// second.
TEST_F(RunTest, JoinsBindTheFirstPartnerThatSatisfiesEveryCondition) {
  check({
      {"/p/* <=> /o/*[::k = $$::k]", "p1"},
      {"/p/* <=>? /o/*[::k = $$::k]", "p1 p2"},
      {"/p/* <=> /o/*[::k = $$::k] | $*1:::name", "= \"o1\""},
      {"/p/* <=>? /o/*[::k = $$::k] | $*1:::name", "= \"o1\" null"},
      // The first partner of p1 leaves the second join unbindable, so the next one is taken.
      {"/p/* <=> /o/*[::k = $$::k] <=> /q/*[::j = $*1:::name] | $*1:::name", "= \"o2\""},
      {"/p/* <=> /o/*[::k = $$::k] <=> /q/*[::j = nobody]", ""},
      {"/p/* <=> /o/*[::k = $$::k] <=>? /q/*[::j = nobody] | $*2:::name", "= null"},
  });
}

TEST_F(RunTest, AJoinedQueryYieldingValuesOffersNoPartner) {
  check({{"/p/* <=> /o/*::k", ""}, {"/p/* <=>? /o/*::k", "p1 p2"}});
}

// Without a condition in the join both items bind o1, the first child, so the later filter
// compares p1 as 1 = 1 and p2 as 2 = 1.
TEST_F(RunTest, FiltersAfterAJoinTestTheItemsBindings) {
  check({
      {"/p/* <=> /o/* | [::k = $*1::k]", "p1"},
      {"/p/* <=> /o/o3 | [::k = $*1::k]", ""},
      {"/p/* <=> /o/* | [::k = $*1::k] | $*1:::name", "= \"o1\""},
  });
}

TEST_F(RunTest, BranchResultsAreDeduplicatedByNodeAndRecalls) {
  check({
      {"/p/p1 || /p/*", "p1 p2"},
      {"/p/* || /o/o1", "p1 p2 o1"},
      {"/nothing || /p/p2", "p2"},
  });
}

// A leading "=" in the expected text marks a value result, which tells an empty value list from an
// empty node list. The stage decides too: first turns nodes into names, while sort_by and top keep
// them.
TEST_F(RunTest, TheQueryShapeDecidesBetweenNodesAndValues) {
  check({
      {"/nothing", ""},
      {"/nothing::k", "="},
      {"/p/*::missing", "= null null"},
      {"/p/* @| first", "= \"p1\""},
      {"/p/* @| sort_by(::k)", "p1 p2"},
      {"/p/* @| top(1, ::k)", "p2"},
      {"/p/* @| ungroup", "p1 p2"},
      {"/p/*::k | . | ^/o", "o o"},
      {"/p/* | [::k = 2]", "p2"},
      {"/p/* @| count", "= 2"},
      {"/nothing @| count", "= 0"},
  });
}

}  // namespace
}  // namespace druvo::testing
