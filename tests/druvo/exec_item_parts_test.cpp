// The compact parts items are made of: edge lists that hold one edge in place, shared recall and
// mark lists extended in place only while no other list holds them, node id sets over dense and
// sparse ids, and items whose value and rarer parts live apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/exec/edge.hpp"
#include "druvo/exec/node_id_set.hpp"
#include "druvo/exec/pipeline_item.hpp"
#include "druvo/exec/trail.hpp"
#include "tests/druvo/printers.hpp"

namespace druvo {
namespace {

std::vector<Edge> listed(const EdgeList& list) {
  std::vector<Edge> edges;
  for (const Edge& edge : list) edges.push_back(edge);
  return edges;
}

TEST(EdgeListTest, HoldsEdgesInOrderAcrossCopiesAndMoves) {
  const std::string long_label(300, 'x');
  const std::vector<Edge> edges{{"[child]", 1, 2}, {"", 3, 4}, {long_label, 5, 6}, {"ref", 7, 8}};
  for (std::size_t count = 0; count <= edges.size(); ++count) {
    SCOPED_TRACE(count);
    const std::vector<Edge> wanted(edges.begin(), edges.begin() + count);
    EdgeList list;
    for (const Edge& edge : wanted) list.push_back(edge);
    EXPECT_EQ(list.size(), count);
    EXPECT_EQ(list.empty(), count == 0);
    EXPECT_EQ(listed(list), wanted);

    EdgeList copy = list;
    copy.push_back(Edge{"extra", 9, 9});
    EXPECT_EQ(listed(list), wanted);  // the copy grew alone
    EXPECT_EQ(copy.size(), count + 1);
    EXPECT_TRUE(copy.contains(Edge{"extra", 9, 9}));
    EXPECT_FALSE(list.contains(Edge{"extra", 9, 9}));

    EdgeList moved = std::move(copy);
    EXPECT_EQ(moved.size(), count + 1);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved list is empty
    copy = list;
    EXPECT_EQ(copy, list);
    moved = list;
    EXPECT_EQ(moved, list);
  }
}

TEST(TrailTest, AppendingToASharedListLeavesTheOtherHolderAlone) {
  MarkList first;
  first.push_back(Mark{"a", 1});
  MarkList second = first;
  second.push_back(Mark{"b", 2});
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1].node, 2u);

  // A list held once is extended in place and hashes as one built afresh.
  MarkList fresh;
  fresh.push_back(Mark{"a", 1});
  fresh.push_back(Mark{"b", 2});
  EXPECT_EQ(fresh.identity_hash(), second.identity_hash());
  EXPECT_TRUE(same_identity(fresh, second));
  EXPECT_FALSE(same_identity(first, second));

  // Appending a list to itself doubles it.
  second.append(second);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[2].node, 1u);
  EXPECT_EQ(second[3].node, 2u);
  EXPECT_EQ(first.size(), 1u);
}

TEST(NodeIdSetTest, FindsRepeatsAmongDenseAndSparseIds) {
  struct Case {
    const char* what;
    std::vector<NodeId> ids;
    std::vector<bool> fresh;
  };
  const NodeId high = NodeId{1} << 63;
  const NodeId last = ~NodeId{0};
  const std::vector<Case> cases{
      {"dense", {0, 5, 64, 5, 0, 63}, {true, true, true, false, false, true}},
      {"sparse", {high | 3, high | 7, high | 3, 12}, {true, true, false, true}},
      {"the largest id", {last, 1, last, 0, 1}, {true, true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeIdSet seen(NodeIdSet::largest_of(c.ids), c.ids.size());
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(seen.insert(c.ids[i]), c.fresh[i]) << "id " << c.ids[i] << " at " << i;
    }
  }
}

TEST(PipelineItemTest, CopiesOwnTheirValueAndRarerParts) {
  PipelineItem item(4);
  EXPECT_EQ(item.value(), nullptr);
  EXPECT_TRUE(item.bindings().empty());
  EXPECT_TRUE(item.members().empty());
  EXPECT_FALSE(item.captures());
  item.set_value(Value::integer(1));
  item.set_bindings({NodeId{2}, std::nullopt});
  item.mutable_members().emplace_back(9);

  PipelineItem copy = item;
  *copy.value() = Value::integer(2);
  copy.mutable_bindings().clear();
  copy.clear_members();
  EXPECT_EQ(*item.value(), Value::integer(1));
  EXPECT_EQ(item.bindings().size(), 2u);
  ASSERT_EQ(item.members().size(), 1u);
  EXPECT_EQ(item.members()[0].node, 9u);

  EXPECT_EQ(copy.take_value(), Value::integer(2));
  EXPECT_EQ(copy.value(), nullptr);
  EXPECT_EQ(copy.take_value(), std::nullopt);
}

}  // namespace
}  // namespace druvo
