// Hops from one node: every axis, the name, trait and leaf tests, positional and condition
// predicates in the order written, and the reach of the four reaching axes.

#include <gtest/gtest.h>

#include "druvo/exec/eval_step.hpp"
#include "druvo/exec/walk_path.hpp"
#include "tests/druvo/eval_support.hpp"

namespace druvo::testing {
namespace {

class StepsTest : public ::testing::Test {
 protected:
  // Ids count up in document order from the root 0: a=1, x to y3 are 2 to 5, b=6, c=7, d=8, e=9,
  // f=10, p=11, q and both r nodes 12 to 14. The nameless _ is therefore the #15 in the
  // expectations, and a node inserted before it would change that number.
  StepsTest() : arbor(TestArbor::from_tree("a(x y1 y2 y3) b(c(d) e) f p(q r r) _(z)")) {
    arbor.traits(arbor.id("a"), {"t1"}).traits(arbor.id("b"), {"t1", "t2"});
    arbor.relation(arbor.id("b/c/d"), "rel", arbor.id("f"));
    // Two edges run from a to b, so a hop over ->* meets b twice and has to tell the x edge from
    // the y edge.
    arbor.edge(arbor.id("a"), "x", arbor.id("b"))
        .edge(arbor.id("a"), "y", arbor.id("b"))
        .edge(arbor.id("f"), "x", arbor.id("a"));
  }
  void check(const std::vector<QueryCase>& cases) { expect_results(arbor, cases); }
  TestArbor arbor;
};

// Ancestors are expected nearest first, c b #0 from d, while the earlier siblings of y3 come as x
// y1 y2. The hop --* takes edges both ways: a gives b by its own edges and f by the incoming one.
TEST_F(StepsTest, AxesCollectTheirCandidatesInDocumentOrder) {
  check({
      {"/a/*", "x y1 y2 y3"},
      {"//c", "c"},
      {"/b//*", "c d e"},
      {"/b/c/d \\*", "c"},
      {"/b/c/d \\\\*", "c b #0"},
      {"/a/y1 >*", "y2"},
      {"/a/y1 <*", "x"},
      {"/a/y1 >>*", "y2 y3"},
      {"/a/y3 <<*", "x y1 y2"},
      {"/a ->*", "b"},
      {"/b <-*", "a"},
      {"/a --*", "b f"},
      {"/a ->y", "b"},
      {"/b/c/d ::rel-->", "f"},
      {"/f ::rel<--", "d"},
      {"/f ::other<--", ""},
  });
}

TEST_F(StepsTest, RootlessNodesHaveNoParentAncestorsOrSiblings) {
  check({{"\\*", ""}, {"\\\\*", ""}, {">*", ""}, {"<*", ""}, {">>*", ""}, {"<<*", ""}});
}

TEST_F(StepsTest, NameTraitAndLeafTests) {
  check({
      {"/*", "a b f p #15"},
      {"/~(.)", "a b f p"},
      {"/'y*'", ""},
      {"/a/y*", "y1 y2 y3"},
      {"/*<t1>", "a b"},
      {"/*<!t1>", "f p #15"},
      {"/*<t1><t2>", "b"},
      {"/b/*$", "e"},
  });
}

TEST_F(StepsTest, PredicatesApplyInTheOrderWritten) {
  check({
      {"/a/*[0]", ""},
      {"/a/*[-1]", "y3"},
      {"/a/*[5]", ""},
      {"/a/*[-4]", "x"},
      {"/a/*[2..3]", "y1 y2"},
      {"/a/*[-2..]", "y2 y3"},
      {"/a/*[..0]", ""},
      {"/a/*[0..]", "x y1 y2 y3"},
      {"/a/*[..-2]", "x y1 y2"},
      {"/a/*[3..2]", ""},
      {"/p/r[1]", "r"},
      {"/p/*[1][:::name = r]", ""},
      {"/p/*[:::name = r][1]", "r"},
  });
  // Both r children print as r, so only the id shows which of them [1] took.
  EXPECT_EQ(run_query("/p/r[1]", arbor).nodes(), std::vector<NodeId>{arbor.id("p/r")});
}

// Distance decides and ties stay: the five top-level nodes are equally near to the root, while d
// alone is three levels down. The trait test comes before the reach, so from d the nearest t1
// ancestor is b although c is nearer.
TEST_F(StepsTest, ReachKeepsTheNearestOrFarthestCandidates) {
  check({
      {"/a/x >>?*", "y1"},
      {"/a/x >>!*", "y3"},
      {"/a/y3 >>?*", ""},
      {"/a/y3 <<?*", "y2"},
      {"/a/y3 <<!*", "x"},
      {"//?*", "a b f p #15"},
      {"//!*", "d"},
      {"/b/c/d \\\\?<t1>", "b"},
      {"/b/c/d \\\\!*", "#0"},
  });
}

TEST_F(StepsTest, AnEdgeHopListsATargetOncePerAcceptedEdge) {
  EvalEnv env(arbor);
  EvalContext context;
  Query query = parse_or_throw("->*");
  // Taking the single hop out of the parsed query lets eval_step run without the walk, whose
  // merging would hide the second b.
  const auto& hop = std::get<Step::Hop>(query.branches.front().steps.front().v);
  std::vector<NodeId> out;
  eval_step(EvalFrame{env, context, Scope{}}, arbor.id("a"), hop, MarkList{}, out);
  EXPECT_EQ(out, (std::vector<NodeId>{arbor.id("b"), arbor.id("b")}));
  // The walk merges the two ways; both recorded the first matching edge.
  EXPECT_EQ(eval_show("/a ->* | @-", arbor), "= [\"x\"]");
}

// The edge a hop hands the walk with each survivor is the one arrival_edge defines, computed
// there from the arbor for that single node.
TEST_F(StepsTest, EveryHopReportsTheArrivalEdgeOfItsSurvivors) {
  arbor.edge(arbor.id("b"), "y", arbor.id("a")).edge(arbor.id("a"), "z", arbor.id("f"));
  const std::vector<std::pair<const char*, const char*>> hops = {
      {"a", "/*"},
      {"", "//*"},
      {"b/c/d", "\\\\*"},
      {"b/c/d", "\\\\!*"},
      {"b/c", "\\*"},
      {"a/y1", ">*"},
      {"a/y1", "<*"},
      {"a/y1", ">>*"},
      {"a/y3", "<<*"},
      {"a", "->*"},
      {"a", "->y"},
      {"b", "<-*"},
      {"a", "--*"},
      {"b", "--*"},
      {"f", "--*"},
      {"a", "->*[2]"},
      {"b/c/d", "::rel-->"},
      {"f", "::rel<--"},
      {"a", "->*[:::name = b]"},
  };
  for (const auto& [from, text] : hops) {
    SCOPED_TRACE(std::string(from) + " " + text);
    EvalEnv env(arbor);
    EvalContext context;
    Query query = parse_or_throw(text);
    const auto& hop = std::get<Step::Hop>(query.branches.front().steps.front().v);
    const NodeId start = arbor.id(from);
    std::vector<NodeId> nodes;
    std::vector<HopArrival> arrivals;
    eval_step(EvalFrame{env, context, Scope{}}, start, hop, MarkList{}, nodes);
    // The type of the output list selects the overload: plain ids, or ids with their arrival edge.
    // Both must list the same nodes in the same order.
    eval_step(EvalFrame{env, context, Scope{}}, start, hop, MarkList{}, arrivals);
    EXPECT_EQ(arrivals.size(), nodes.size());
    if (arrivals.size() != nodes.size()) continue;
    // An empty result would pass the loop below without checking anything.
    EXPECT_FALSE(nodes.empty());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_EQ(arrivals[i].node, nodes[i]);
      EXPECT_EQ(std::optional<Edge>(arrivals[i].edge), arrival_edge(arbor, start, hop, nodes[i]));
    }
  }
}

// Counts the calls of the edge lists, which an edge hop must ask once, not once per candidate.
class CountingArbor : public TestArbor {
 public:
  std::span<const EdgeLink> edges_out(NodeId node) const override {
    ++edge_list_calls;
    return TestArbor::edges_out(node);
  }
  std::span<const EdgeLink> edges_in(NodeId node) const override {
    ++edge_list_calls;
    return TestArbor::edges_in(node);
  }
  // Mutable because the counting methods are const; the test resets it before each query.
  mutable std::size_t edge_list_calls = 0;
};

TEST(EdgeHopWorkTest, AHopAsksTheEdgeListsOncePerNodeWhateverTheirLength) {
  for (const std::size_t width : {10u, 1000u, 4000u}) {
    SCOPED_TRACE(width);
    CountingArbor arbor;
    const NodeId hub = arbor.add(0, "hub");
    for (std::size_t i = 0; i < width; ++i) {
      const NodeId leaf = arbor.add(0, "n" + std::to_string(i));
      // Every second target is reached twice, first by "y": its walk edge stays the "y" one.
      if (i % 2 == 0) arbor.edge(hub, "y", leaf);
      arbor.edge(hub, "x", leaf);
      // The edge back makes each leaf a neighbour in both directions, so --x meets it twice and
      // still has to count it once.
      arbor.edge(leaf, "x", hub);
    }
    std::string labels = "=";
    for (std::size_t i = 0; i < width; ++i) labels += i % 2 == 0 ? " [\"y\"]" : " [\"x\"]";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"/hub ->x @| count", "= " + std::to_string(width)},
        {"/hub ->* @| count", "= " + std::to_string(width)},
        {"/hub <-* @| count", "= " + std::to_string(width)},
        {"/hub --x @| count", "= " + std::to_string(width)},
        {"/hub ->* | @-", labels},
    };
    for (const auto& [query, expected] : cases) {
      SCOPED_TRACE(query);
      arbor.edge_list_calls = 0;
      EXPECT_EQ(eval_show(query, arbor), expected);
      // Two calls are enough even for --x, which needs the outgoing and the incoming list. The
      // bound is the same for 10 leaves and for 4000.
      EXPECT_LE(arbor.edge_list_calls, 2u);
    }
  }
}

// Nothing matches the right side, so the plain join has no partner for a and drops it, while the
// form with ? keeps a.
TEST_F(StepsTest, AnInnerJoinWithoutCandidatesFailsEveryDriverCondition) {
  EXPECT_EQ(eval_show("/a[:::name = a] <=>? /nothing", arbor), "a");
  EXPECT_EQ(eval_show("/*[:::name = a] <=> /nothing", arbor), "");
}

}  // namespace
}  // namespace druvo::testing
