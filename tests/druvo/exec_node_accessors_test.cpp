/*
 * Checks how facts about a node are read: built-in core keys, properties, content, adapter
 * metadata, and the conversion of a whole subtree into one value. The helper core() wraps a key in
 * a projection and sends it through node_property, and show() turns results into type and JSON
 * text for comparison. The tests use small trees whose node ids are known in advance, so the
 * expected ids and paths depend on the order in which from_tree numbers nodes. Unknown keys,
 * missing data and unknown nodes are expected to give null or plain defaults, not errors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "druvo/exec/core_metadata.hpp"
#include "druvo/exec/node_property.hpp"
#include "druvo/exec/node_to_value.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"
#include "druvo/value/value_text.hpp"
#include "tests/druvo/test_arbor.hpp"

namespace druvo {
namespace {

using testing::TestArbor;

// Type and JSON text, so that 1, 1.0, "1" and true never pass for one another.
std::string show(const Value& value) {
  return std::string(value.type_name()) + ":" + value_to_json(value);
}

// Goes through node_property, as a projection would, so an unrecognised key comes back as null and
// not as a failure.
Value core(const Arbor& arbor, NodeId node, std::string key) {
  return node_property(arbor, node, Projection(Projection::Core{std::move(key)}));
}

Value text(const char* value) {
  return Value::text(value);
}
Value integer(std::int64_t value) {
  return Value::integer(value);
}
Value boolean(bool value) {
  return Value::boolean(value);
}
Value texts(std::vector<std::string> items) {
  Value::List list;
  for (std::string& item : items) list.push_back(Value::text(std::move(item)));
  return Value::list(std::move(list));
}
// A default-constructed Value is null; the tables use this name for readability.
const Value null;

// root 0
//   a 1 (traits t1 t2)
//     b 2
//       c 3        the only child of b
//     d 4
//   _ 5
//     _ 6
//       x 7
//         w 8
//         y 9      deep, below unnamed ancestors; provenance set
//   z 10
class CoreKeys : public ::testing::Test {
 protected:
  // Ids are given depth first in the order written, which yields the numbers in the drawing above.
  // An underscore makes an unnamed node, yet id() still accepts it as a path step.
  CoreKeys() : arbor(TestArbor::from_tree("a(b(c) d) _(_(x(w y))) z")) {
    arbor.traits(arbor.id("a"), {"t1", "t2"});
    arbor.traits(arbor.id("_/_/x/y"), {"leaf"});
    arbor.provenance(arbor.id("_/_/x/y"), Provenance{"src", std::nullopt, "x"});
  }
  TestArbor arbor;
};

TEST_F(CoreKeys, EveryKeyAtRootTopLevelOnlyChildAndDeepNode) {
  // The node list below uses literal ids, so the test stops here if the numbering ever changes.
  ASSERT_EQ(arbor.id("a/b/c"), 3u);
  ASSERT_EQ(arbor.id("_/_/x/y"), 9u);
  const NodeId nodes[] = {0, 1, 3, 9};
  struct Case {
    const char* key;
    Value root, top_level, only_child, deep;
  };
  // Columns follow the order of nodes. For y (9) the id path is /5/6/7/9 and the depth 4, but the
  // name path is /x/y because unnamed ancestors are skipped. Indexes start at 1, and n-siblings
  // leaves out the node itself. Node a has neither parent-name nor parent-index, since the root
  // has no name and no index.
  const Case cases[] = {
      {"id", integer(0), integer(1), integer(3), integer(9)},
      {"name", null, text("a"), text("c"), text("y")},
      {"dpid", null, null, null, null},
      {"index", null, integer(1), integer(1), integer(2)},
      {"depth", integer(0), integer(1), integer(3), integer(4)},
      {"traits", texts({}), texts({"t1", "t2"}), texts({}), texts({"leaf"})},
      {"source", null, null, null, null},
      {"is-leaf", boolean(false), boolean(false), boolean(true), boolean(true)},
      {"is-root", boolean(true), boolean(false), boolean(false), boolean(false)},
      {"id-path", text("/"), text("/1"), text("/1/2/3"), text("/5/6/7/9")},
      {"instant", null, null, null, null},
      {"parent-id", null, integer(0), integer(2), integer(7)},
      {"name-path", text("/"), text("/a"), text("/a/b/c"), text("/x/y")},
      {"n-children", integer(3), integer(2), integer(0), integer(0)},
      {"n-siblings", null, integer(2), integer(0), integer(1)},
      {"index-path", text("/"), text("/1"), text("/1/1/1"), text("/2/1/1/2")},
      {"provenance", null, null, null, text("?src#x")},
      {"parent-name", null, null, text("b"), text("x")},
      {"is-non-tree", boolean(false), boolean(false), boolean(false), boolean(false)},
      {"parent-index", null, null, integer(1), integer(1)},
      {"is-top-level", boolean(false), boolean(true), boolean(false), boolean(false)},
      {"n-descendants", integer(10), integer(3), integer(0), integer(0)},
      {"is-last-child", boolean(false), boolean(false), boolean(true), boolean(true)},
      {"is-first-child", boolean(false), boolean(true), boolean(true), boolean(false)},
  };
  // A new core key needs a row in the table and a new number here.
  ASSERT_EQ(std::size(cases), 24u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Needed because an unknown key also reads as null: without this check the rows that expect
    // null for every node, such as dpid, would pass even if the key were not recognised.
    EXPECT_TRUE(find_core_key(c.key).has_value());
    const Value* expected[] = {&c.root, &c.top_level, &c.only_child, &c.deep};
    for (std::size_t i = 0; i < std::size(nodes); ++i) {
      SCOPED_TRACE("node " + std::to_string(nodes[i]));
      EXPECT_EQ(show(core(arbor, nodes[i], c.key)), show(*expected[i]));
    }
  }
}

TEST_F(CoreKeys, KeysAreMatchedWholeAndByteForByte) {
  const NodeId a = arbor.id("a");
  // Near misses of real keys: prefixes, other letter case, surrounding blanks, a wrong separator
  // and trailing characters. None may match, and each must read as null.
  for (const char* key :
       {"", "i", "ID", "Name", " id", "id ", "ids", "nam", "n_children", "is-first-child-",
        "is-first-childx", "provenancex", "index-path/", "depth\n"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(find_core_key(key).has_value());
    EXPECT_TRUE(core(arbor, a, key).is_null());
  }
  // The explicit length keeps the NUL inside the string. Built from the literal alone it would end
  // at the NUL and become the valid key "id".
  const std::string with_nul("id\0", 3);
  EXPECT_TRUE(core(arbor, a, with_nul).is_null());
}

TEST_F(CoreKeys, AnUnknownNodeReadsAsARootLeaf) {
  // The fixture's ids end at 10, so this node does not exist. Its id is still echoed back, and the
  // rest reads as for a node without parent, name or children.
  const NodeId unknown = 1000;
  struct Case {
    const char* key;
    Value expected;
  };
  const Case cases[] = {
      {"id", integer(1000)},         {"is-root", boolean(true)},
      {"is-leaf", boolean(true)},    {"depth", integer(0)},
      {"id-path", text("/")},        {"index-path", text("/")},
      {"name-path", text("/")},      {"index", null},
      {"n-descendants", integer(0)}, {"is-top-level", boolean(false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(show(core(arbor, unknown, c.key)), show(c.expected));
  }
}

TEST(CoreKeyIds, IdsAboveTheSignedRangeWrapToNegativeIntegers) {
  const TestArbor arbor;
  // An id with all 64 bits set has the bit pattern of -1 as a signed integer. The arbor holds no
  // such node, but reading the id does not depend on that.
  EXPECT_EQ(core(arbor, ~NodeId{0}, "id"), integer(-1));
}

// An arbor whose node `stray` names a parent that does not list it among its children.
class StrayChildArbor : public TestArbor {
 public:
  StrayChildArbor(TestArbor base, NodeId stray, NodeId claimed_parent)
      : TestArbor(std::move(base)), stray_(stray), claimed_parent_(claimed_parent) {}
  // Only the upward link of the stray node changes. The lists of children stay as the base built
  // them, so walking up and walking down disagree.
  std::optional<NodeId> parent(NodeId node) const override {
    return node == stray_ ? std::optional<NodeId>(claimed_parent_) : TestArbor::parent(node);
  }

 private:
  NodeId stray_;
  NodeId claimed_parent_;
};

TEST(CoreKeyIds, ANodeMissingFromItsParentsChildren) {
  // s (4) claims the leaf c (3) as its parent; c's list of children is empty.
  const StrayChildArbor arbor(TestArbor::from_tree("a(b c) s"), 4, 3);
  struct Case {
    const char* key;
    Value expected;
  };
  // Walking up from 4 passes 3 and 1 to the root, hence depth 3 and the id path /1/3/4. The node
  // has no position among the children of c, so index is null and it is neither first nor last.
  // The sibling count must be 0, although c's empty list less the node itself would fall below
  // zero.
  const Case cases[] = {
      {"index", null},
      {"n-siblings", integer(0)},
      {"is-first-child", boolean(false)},
      {"is-last-child", boolean(false)},
      {"depth", integer(3)},
      {"index-path", text("/1/2")},  // the stray level contributes nothing
      {"id-path", text("/1/3/4")},
      {"name-path", text("/a/c/s")},
      {"parent-index", integer(2)},
      {"is-top-level", boolean(false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(show(core(arbor, 4, c.key)), show(c.expected));
  }
}

TEST(NodeProperty, EachProjectionKindReadsItsOwnSource) {
  TestArbor arbor = TestArbor::from_tree("a b");
  const NodeId a = arbor.id("a");
  // The names id and name are planted in sources other than the core keys, with different values.
  // A lookup that read the wrong source or fell back to another would return the wrong text.
  arbor.property(a, "p", integer(1))
      .property(a, "id", text("property id"))
      .content(a, text("body"))
      .metadata(a, "name", text("adapter name"))
      .metadata(a, "k", Value::floating(2.5));
  struct Case {
    const char* label;
    NodeId node;
    Projection projection;
    Value expected;
  };
  // A Property projection without a name reads the node's content. Node 2 is b, which has nothing
  // set and so shows the result for missing data.
  const Case cases[] = {
      {"property", a, Projection::Property{"p"}, integer(1)},
      {"property named like a core key", a, Projection::Property{"id"}, text("property id")},
      {"missing property", a, Projection::Property{"q"}, null},
      {"content", a, Projection::Property{std::nullopt}, text("body")},
      {"no content", 2, Projection::Property{std::nullopt}, null},
      {"adapter key 'name' is metadata", a, Projection::Adapter{"name"}, text("adapter name")},
      {"adapter key", a, Projection::Adapter{"k"}, Value::floating(2.5)},
      {"missing adapter key", 2, Projection::Adapter{"name"}, null},
      {"adapter key is not a core key", a, Projection::Adapter{"id"}, null},
      {"core name", a, Projection::Core{"name"}, text("a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(show(node_property(arbor, c.node, c.projection)), show(c.expected));
  }
}

Value record(std::vector<RecordEntry> entries) {
  return Value::record(std::move(entries));
}

TEST(NodeToValue, PositionalNamesMakeListsAndAnythingElseRecords) {
  struct Case {
    const char* tree;  // below the root; leaves get their name as content, "_" leaves none
    Value expected;
  };
  // A list needs child names that are exactly 0, 1, 2 and so on, in that order. A start at 1, a
  // gap, a swapped order, a leading zero or an unnamed child each turns the result into a record.
  // Records keep the children's order and repeated names, and an unnamed child gets an empty name.
  // The rule applies afresh at each level, as the nested case shows.
  const Case cases[] = {
      {"0 1 2", Value::list({text("0"), text("1"), text("2")})},
      {"0", Value::list({text("0")})},
      {"1 2", record({{"1", text("1")}, {"2", text("2")}})},
      {"00", record({{"00", text("00")}})},
      {"0 2", record({{"0", text("0")}, {"2", text("2")}})},
      {"1 0", record({{"1", text("1")}, {"0", text("0")}})},
      {"0 _", record({{"0", text("0")}, {"", null}})},
      {"a a b", record({{"a", text("a")}, {"a", text("a")}, {"b", text("b")}})},
      {"0(x y) 1(0(a) 1)", Value::list({record({{"x", text("x")}, {"y", text("y")}}),
                                        Value::list({record({{"a", text("a")}}), text("1")})})},
      {"", null},  // the root itself is a leaf without content
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    TestArbor arbor = TestArbor::from_tree(c.tree);
    // Starts at 1 to leave the root without content, which the empty tree relies on. Inner nodes
    // are skipped as well, and an unnamed leaf stays empty and so converts to null.
    for (NodeId node = 1; node < arbor.size(); ++node) {
      const std::optional<std::string_view> name = arbor.name(node);
      if (name && arbor.children(node).empty())
        arbor.content(node, Value::text(std::string(*name)));
    }
    EXPECT_EQ(show(node_to_value(arbor, 0)), show(c.expected));
  }
}

TEST(NodeToValue, ALeafGivesItsContentAndAnInnerNodeIgnoresIts) {
  TestArbor arbor = TestArbor::from_tree("p(q) r");
  // Both p and its child q have content, but p converts to a record of its children and its own
  // text is dropped.
  arbor.content(arbor.id("p"), text("ignored")).content(arbor.id("p/q"), integer(5));
  EXPECT_EQ(show(node_to_value(arbor, arbor.id("p"))), show(record({{"q", integer(5)}})));
  EXPECT_EQ(show(node_to_value(arbor, arbor.id("p/q"))), show(integer(5)));
  EXPECT_TRUE(node_to_value(arbor, arbor.id("r")).is_null());
  EXPECT_TRUE(node_to_value(arbor, 77).is_null());
}

// A document nested far deeper than the call stack could follow by recursion.
TEST(DeepSubtree, WalksAHundredThousandLevelsWithoutRecursion) {
  constexpr std::size_t kDepth = 100000;
  TestArbor arbor;
  const NodeId top = arbor.add(0, "top");
  // Adds kDepth - 1 nodes below top, each the only child of the one before, so last lies at depth
  // kDepth and the root has kDepth descendants.
  const NodeId last = arbor.chain(top, kDepth - 1, "n");
  arbor.content(last, integer(7));

  EXPECT_EQ(descendant_count(arbor, 0), kDepth);
  EXPECT_EQ(descendant_count(arbor, top), kDepth - 1);
  EXPECT_EQ(core(arbor, last, "depth"), integer(static_cast<std::int64_t>(kDepth)));
  EXPECT_EQ(index_path(arbor, last).size(), 2 * kDepth);  // "/1" per level
  EXPECT_EQ(id_path(arbor, 2), "/1/2");

  // The nested value is as deep as the tree, so destroying it at the end of the test also has to
  // cope with that depth.
  const Value value = node_to_value(arbor, top);
  // Steps down by pointer, so no nested value is copied. The name n is not positional, which makes
  // each level a record with one entry; kDepth - 1 steps lead from top to the leaf holding 7.
  const Value* level = &value;
  for (std::size_t i = 1; i < kDepth; ++i) {
    // These are ASSERTs because the step below reads the first entry of the record, which must
    // exist before it is touched.
    ASSERT_TRUE(level->is_record()) << "level " << i;
    ASSERT_EQ(level->as_record().size(), 1u);
    ASSERT_EQ(level->as_record()[0].name, "n");
    level = &level->as_record()[0].value;
  }
  EXPECT_EQ(show(*level), show(integer(7)));
}

}  // namespace
}  // namespace druvo
