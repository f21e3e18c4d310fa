/*
 * Exercises the in-memory arbor by building small trees from text descriptions, adding data
 * through the chained setters and reading it back through the Arbor operations. Expected ids are
 * written as literals, so the tests depend on pre-order numbering from 1, with 0 for the root.
 * They also hold the two error policies apart: building calls and path lookups throw
 * std::logic_error, while queries about an unknown id return something empty.
 */
#include "tests/druvo/test_arbor.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace druvo::testing {
namespace {

TEST(TestArbor, FromTreeAssignsPreOrderIdsAndPaths) {
  const TestArbor arbor = TestArbor::from_tree("a(b c(d e) _ f) g");
  ASSERT_EQ(arbor.size(), 9u);
  struct Case {
    const char* path;
    NodeId id;
    std::optional<NodeId> parent;
  };
  // The root must report no parent although its slot in the parent table holds 0. The closing
  // parenthesis after e returns to a, so the nameless node gets id 6 and parent 1, not 3.
  const Case cases[] = {
      {"", 0, std::nullopt}, {"a", 1, 0},   {"a/b", 2, 1}, {"a/c", 3, 1}, {"a/c/d", 4, 3},
      {"a/c/e", 5, 3},       {"a/_", 6, 1}, {"a/f", 7, 1}, {"g", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(arbor.id(c.path), c.id);
    EXPECT_EQ(arbor.parent(c.id), c.parent);
  }
  EXPECT_EQ(listed(arbor.children(0)), (std::vector<NodeId>{1, 8}));
  EXPECT_EQ(listed(arbor.children(1)), (std::vector<NodeId>{2, 3, 6, 7}));
  EXPECT_EQ(arbor.name(0), std::nullopt);
  EXPECT_EQ(arbor.name(6), std::nullopt);
  EXPECT_EQ(arbor.name(5), "e");
}

// The lookup commits to the first match at each level and does not backtrack when a later segment
// fails.
TEST(TestArbor, PathTakesTheFirstChildOfEachName) {
  TestArbor arbor = TestArbor::from_tree("x(y) x(z)");
  EXPECT_EQ(arbor.id("x"), 1u);
  EXPECT_EQ(arbor.id("x/y"), 2u);
  EXPECT_THROW(arbor.id("x/z"), std::logic_error);  // z is under the second x
  // Unlike the path lookup, this returns both matches in child order; the second x is 3 because y
  // took 2.
  EXPECT_EQ(arbor.children_named(0, "x"), (std::vector<NodeId>{1, 3}));
}

TEST(TestArbor, MalformedDescriptionsAndUnknownPathsThrow) {
  // In the last text the first ")" clears the node that a "(" could open, so the second "(" has
  // nothing to attach to.
  for (const char* description : {"(a)", "a(b", "a)", "a(b))", "a ( ) ( )"}) {
    SCOPED_TRACE(description);
    EXPECT_THROW(TestArbor::from_tree(description), std::logic_error);
  }
  const TestArbor arbor = TestArbor::from_tree("a(b)");
  for (const char* path : {"b", "a/c", "a/b/c", "_"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(arbor.id(path), std::logic_error);
  }
}

TEST(TestArbor, EdgesAreListedInCallOrderAtBothEnds) {
  TestArbor arbor = TestArbor::from_tree("a b c");
  // The first and last calls are identical on purpose: repeated edges are kept, not merged.
  arbor.edge(1, "to", 2).edge(3, "from", 2).edge(1, "again", 3).edge(1, "to", 2);
  EXPECT_EQ(listed(arbor.edges_out(1)),
            (std::vector<EdgeLink>{{"to", 2}, {"again", 3}, {"to", 2}}));
  EXPECT_EQ(listed(arbor.edges_in(2)), (std::vector<EdgeLink>{{"to", 1}, {"from", 3}, {"to", 1}}));
  EXPECT_TRUE(arbor.edges_out(2).empty());

  // Properties are keyed by source, label and target, so the two identical edges from 1 to 2 share
  // this value.
  arbor.edge_property(1, "to", 2, "weight", Value::integer(5));
  EXPECT_EQ(arbor.edge_property(1, "to", 2, "weight"), Value::integer(5));
  EXPECT_EQ(arbor.edge_property(1, "to", 2, "other"), std::nullopt);
  EXPECT_EQ(arbor.edge_property(1, "again", 3, "weight"), std::nullopt);
  EXPECT_EQ(arbor.edge_property(2, "to", 1, "weight"), std::nullopt);  // direction matters
  // The five-argument overload is the setter, which insists on an existing edge; the four-argument
  // reader above just finds nothing.
  EXPECT_THROW(arbor.edge_property(2, "to", 1, "weight", Value()), std::logic_error);
}

TEST(TestArbor, UnknownIdsAnswerNothing) {
  TestArbor arbor = TestArbor::from_tree("a");
  // The relation exists on node 1, so the empty answer for 99 below comes from the id, not from a
  // missing relation.
  arbor.relation(1, "owner", 0);
  const NodeId unknown = 99;
  EXPECT_TRUE(arbor.children(unknown).empty());
  EXPECT_EQ(arbor.name(unknown), std::nullopt);
  EXPECT_EQ(arbor.parent(unknown), std::nullopt);
  EXPECT_TRUE(arbor.traits(unknown).empty());
  EXPECT_EQ(arbor.property(unknown, "p"), std::nullopt);
  EXPECT_EQ(arbor.content(unknown), std::nullopt);
  EXPECT_EQ(arbor.resolve(unknown, "owner", std::nullopt), std::nullopt);
  EXPECT_EQ(arbor.provenance(unknown), Provenance{});
  EXPECT_THROW(arbor.add(unknown, "x"), std::logic_error);
  EXPECT_THROW(arbor.content(unknown, Value()), std::logic_error);
}

TEST(TestArbor, SettersAndDefaults) {
  TestArbor arbor = TestArbor::from_tree("a b");
  EXPECT_EQ(arbor.max_repeat(), 32u);
  EXPECT_FALSE(arbor.allow_shell());
  EXPECT_EQ(arbor.now(), std::nullopt);
  EXPECT_EQ(arbor.unit("km")->factor, 1000.0);

  arbor.traits(1, {"t1", "t2"})
      .property(1, "p", Value::integer(1))
      .property(1, "p", Value::integer(2))
      .metadata(1, "m", Value::text("x"))
      .content(2, Value::text("body"))
      .relation(1, "owner", 2)
      .now(CurrentInstant{7, 8})
      .max_repeat(3)
      .allow_shell(true);
  EXPECT_EQ(listed(arbor.traits(1)), (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(arbor.property(1, "p"), Value::integer(2));
  EXPECT_EQ(arbor.metadata(1, "m"), Value::text("x"));
  EXPECT_EQ(arbor.metadata(1, "p"), std::nullopt);
  EXPECT_EQ(arbor.content(2), Value::text("body"));
  // Node 1 already has a record of extras from its traits, so this covers a record whose content
  // was never set.
  EXPECT_EQ(arbor.content(1), std::nullopt);
  // The third argument is a hint that the test arbor ignores, so both calls give the same node.
  EXPECT_EQ(arbor.resolve(1, "owner", "any"), 2u);
  EXPECT_EQ(arbor.resolve(1, "owner", std::nullopt), 2u);
  EXPECT_EQ(arbor.resolve(2, "owner", std::nullopt), std::nullopt);
  EXPECT_EQ(arbor.now(), (CurrentInstant{7, 8}));
  EXPECT_EQ(arbor.max_repeat(), 3u);
  EXPECT_TRUE(arbor.allow_shell());

  const TestArbor copy = arbor;  // copies keep every setting
  EXPECT_EQ(copy.property(1, "p"), Value::integer(2));
  EXPECT_EQ(copy.id("b"), 2u);
}

TEST(TestArbor, ChainBuildsDeepTrees) {
  TestArbor arbor;
  // Nodes refer to each other by index and the chain is built in a loop, so this depth needs no
  // recursion to build or destroy.
  const NodeId last = arbor.chain(0, 100000, "n");
  EXPECT_EQ(arbor.size(), 100001u);
  EXPECT_EQ(last, 100000u);
  EXPECT_EQ(arbor.parent(last), 99999u);
  EXPECT_EQ(arbor.id("n/n/n"), 3u);
}

}  // namespace
}  // namespace druvo::testing
