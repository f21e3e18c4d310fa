// The arbor's build: node ids in creation order with their display strings, the tree links,
// and the labelled edges with their attributes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/arbor/edge_label.hpp"
#include "tests/src/arbor_sample_vault.hpp"

namespace kiv {
namespace {

using namespace arbor_test;
using namespace arbor_test::sample;
using Links = std::vector<EdgeLink>;

class SampleArbor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loaded_ = std::make_unique<LoadedArbor>(sample::vault()); }
  static void TearDownTestSuite() { loaded_.reset(); }
  const VaultArbor& tree() const { return loaded_->tree(); }

  static std::unique_ptr<LoadedArbor> loaded_;
};
std::unique_ptr<LoadedArbor> SampleArbor::loaded_;

TEST_F(SampleArbor, NodesAreCreatedInTheFixedOrderAndDisplayInVaultNotation) {
  const std::vector<std::string> expected = {
      "^", "cats", "space", "work",
      // jots of work by number; attachments by file name, the detached one left out
      "--work---3", "--work---3;;a.pdf", "--work---3;;b.txt", "--work--5", "--work--5??1",
      "--work--5#only", "--work--7", "--work--12", "--work--12??1", "--work--12??2",
      "--work--12??3", "--work--12#intro", "--work--12#end",
      // recorded spaces first, then those only files name; shared and empty directories
      "space", "empty", "lab", "a", "", "///lab/a//b", "notes", "///lab/notes/x.md",
      "///lab/notes/x.md??1", "///lab/notes/x.md#only", "///lab/readme", "other",
      "///other/a.tar.gz", "zed", "dir.d", "///zed/dir.d/file",
      // "::a" keeps an empty first level of its own
      "cats", "::", "::::a", "::x", "::x::y", "tags", "..b", "..urgent"};
  EXPECT_EQ(loaded_->all_displays(), expected);
  ASSERT_EQ(tree().size(), kNodeCount);
  EXPECT_EQ(node_display(tree(), kNodeCount), "");
}

TEST_F(SampleArbor, NodeKindsAndPayloads) {
  EXPECT_EQ(tree().nodes[kRoot].kind(), ArborNodeKind::Root);
  EXPECT_EQ(tree().nodes[kFileX].kind(), ArborNodeKind::File);
  EXPECT_EQ(tree().nodes[kDirEmpty].as<ArborNode::Directory>()->segment, "");
  EXPECT_EQ(tree().nodes[kCategoryColonA].as<ArborNode::Category>()->path, "::a");
  const auto* todo = tree().nodes[kTodoOffset].as<ArborNode::Todo>();
  ASSERT_NE(todo, nullptr);
  EXPECT_EQ(todo->ordinal, 2u);
  EXPECT_EQ(todo->owner.to_text(), kJot12);
}

TEST_F(SampleArbor, ParentsAndChildrenFormTheTree) {
  const QueryEnv& env = loaded_->env();
  EXPECT_EQ(env.parent(kRoot), std::nullopt);
  EXPECT_EQ(env.parent(kProfileWork), kRoot);
  EXPECT_EQ(env.parent(kFileABNode), kDirEmpty);
  EXPECT_EQ(env.parent(kDirEmpty), kDirA);
  EXPECT_EQ(env.parent(kCategoryColonA), kCategoryEmpty);
  EXPECT_EQ(env.parent(kNodeCount), std::nullopt);
  EXPECT_EQ(listed(env.children(kRoot)),
            (std::vector<NodeId>{kProfileCats, kProfileSpace, kProfileWork, kSpaces, kCategories,
                                 kTags}));
  EXPECT_EQ(listed(env.children(kSpaceLab)), (std::vector<NodeId>{kDirA, kDirNotes, kReadmeNode}));
  EXPECT_EQ(listed(env.children(kCategoryX)), std::vector<NodeId>{kCategoryXY});
  EXPECT_TRUE(env.children(kProfileCats).empty());
  EXPECT_TRUE(env.children(kNodeCount).empty());
  for (NodeId node = 1; node < tree().size(); ++node) EXPECT_LT(tree().parents[node], node);
}

TEST_F(SampleArbor, EntriesMapToTheirLastNode) {
  const auto node_of = [&](const std::string& id) {
    return tree().node_by_entry.at(*vault::cartulor::parse_entry_id(id));
  };
  EXPECT_EQ(node_of(kJot5), kFileX);  // the file node replaced the jot node
  EXPECT_EQ(node_of(kPdf), kPdfNode);
  EXPECT_FALSE(tree().node_by_entry.contains(*vault::cartulor::parse_entry_id(kGhost)));
  EXPECT_FALSE(tree().node_by_entry.contains(*vault::cartulor::parse_entry_id(kDetached)));
}

TEST_F(SampleArbor, IndexEdgesLeaveInTheirOrder) {
  const Links expected = {
      {"ref", kJot7Node},            // upper-case target text parses
      {"supports", kJotMinus3Node},  // the category's top level labels the edge
      {"supports", kJotMinus3Node},  // a second reference to the same target stays
      {"ref", kFileX},               // "::x" has an empty top level; the entry's file node
      {"ref", kPdfNode},             // a reference to an attachment entry
      {"file", kFileABNode},         // cross-file reference
      {"file", kReadmeNode},         // file reference in the profile's default space
      {"resource", kTxtNode},        // inter-jot resource; the one naming a file node is dropped
      {"cat", kCategoryColonA},
      {"cat", kCategoryXY},
  };
  EXPECT_EQ(listed(loaded_->env().edges_out(kJot12Node)), expected);
  EXPECT_EQ(listed(loaded_->env().edges_out(kJot5Node)), (Links{{"cat", kCategoryX}}));
  EXPECT_EQ(listed(loaded_->env().edges_out(kFileX)), (Links{{"cat", kCategoryX}}));
  EXPECT_TRUE(loaded_->env().edges_out(kJotMinus3Node).empty());
}

TEST_F(SampleArbor, TagEdgesFollowNodeOrderAndReachBothNodesOfAnEntry) {
  EXPECT_EQ(listed(loaded_->env().edges_out(kTagUrgent)),
            (Links{{"tagged", kJot5Node}, {"tagged", kJot12Node}, {"tagged", kFileX}}));
  EXPECT_EQ(listed(loaded_->env().edges_out(kTagB)),
            (Links{{"tagged", kJotMinus3Node}, {"tagged", kJot12Node}}));
}

TEST_F(SampleArbor, IncomingEdgesAreRecordedInSourceOrder) {
  EXPECT_EQ(listed(loaded_->env().edges_in(kJotMinus3Node)),
            (Links{{"supports", kJot12Node}, {"supports", kJot12Node}, {"tagged", kTagB}}));
  EXPECT_EQ(listed(loaded_->env().edges_in(kCategoryX)),
            (Links{{"cat", kJot5Node}, {"cat", kFileX}}));
  EXPECT_EQ(listed(loaded_->env().edges_in(kJot12Node)),
            (Links{{"tagged", kTagB}, {"tagged", kTagUrgent}}));
  EXPECT_TRUE(loaded_->env().edges_in(kCategoryEmpty).empty());
  EXPECT_TRUE(loaded_->env().edges_in(kNodeCount).empty());
}

TEST_F(SampleArbor, OnlyEdgesWithAnAsOrAnAnnotationKeepAttributes) {
  const auto attrs = [&](const std::string& label, NodeId from, NodeId to) {
    return tree().edge_attrs_of(from, label, to);
  };
  const auto supports = attrs("supports", kJot12Node, kJotMinus3Node);
  ASSERT_TRUE(supports);
  ASSERT_NE(supports->as, nullptr);
  EXPECT_EQ(*supports->as, "see");  // the first of the two
  EXPECT_EQ(supports->annot->category, "supports::strongly");
  ASSERT_TRUE(attrs("ref", kJot12Node, kPdfNode));
  EXPECT_EQ(*attrs("ref", kJot12Node, kPdfNode)->as, "");
  ASSERT_TRUE(attrs("file", kJot12Node, kFileABNode));
  EXPECT_EQ(attrs("file", kJot12Node, kFileABNode)->as, nullptr);
  EXPECT_FALSE(attrs("file", kJot12Node, kReadmeNode));
  EXPECT_FALSE(attrs("cat", kJot12Node, kCategoryXY));
  EXPECT_FALSE(attrs("tagged", kTagB, kJot12Node));
}

TEST(ArborBuild, RepeatedEdgesKeepTheirOrderAndTheFirstAttributesOfTheirKey) {
  // Two jots linking one space file twice each under "file" (the first plainly, the second with
  // a fragment) and once under a category whose top level is "ref", a default label.
  StateSpec state;
  state.profile(entry(2), R"({"name":"p"})", "p");
  state.jot(entry(10), "p", 1, "md", "jots/p/1.md");
  state.jot(entry(11), "p", 2, "md", "jots/p/2.md");
  state.path(entry(40), "space/s/f");
  const std::string links = R"([{"space":"s","path":"f"},)"
                            R"({"space":"s","path":"f","fragment":"second"},)"
                            R"({"space":"s","path":"f","category":"ref::x"}])";
  state.add("jot/index", entry(10), index_body({{"cross_file_references", links}}));
  state.add("jot/index", entry(11), index_body({{"cross_file_references", links}}));
  const LoadedArbor loaded({state});
  const QueryEnv& env = loaded.env();
  ASSERT_EQ(loaded.all_displays(),
            (std::vector<std::string>{"^", "p", "--p--1", "--p--2", "space", "s", "///s/f"}));
  constexpr NodeId kOne = 2, kTwo = 3, kFile = 6;
  EXPECT_EQ(listed(env.edges_out(kOne)), (Links{{"file", kFile}, {"file", kFile}, {"ref", kFile}}));
  EXPECT_EQ(listed(env.edges_in(kFile)), (Links{{"file", kOne},
                                                {"file", kOne},
                                                {"ref", kOne},
                                                {"file", kTwo},
                                                {"file", kTwo},
                                                {"ref", kTwo}}));
  // One text per label: the links view the same characters.
  EXPECT_EQ(env.edges_out(kOne)[0].label.data(), env.edges_out(kTwo)[1].label.data());
  EXPECT_EQ(env.edges_out(kOne)[2].label.data(), env.edges_in(kFile)[5].label.data());
  // The plain first link has no attributes, so the second one's are the key's.
  EXPECT_EQ(env.edge_property(kOne, "file", kFile, "fragment"), druvo::Value::text("second"));
  EXPECT_EQ(env.edge_property(kTwo, "ref", kFile, "category"), druvo::Value::text("ref::x"));
  EXPECT_EQ(env.edge_property(kOne, "ref", kTwo, "category"), std::nullopt);
  EXPECT_EQ(env.edge_property(kOne, "Ref", kFile, "category"), std::nullopt);
  EXPECT_EQ(env.edge_property(kOne, "nolabel", kFile, "category"), std::nullopt);
}

TEST(EdgeLabel, TakesTheCategorysNonEmptyTopLevel) {
  struct Case {
    std::optional<std::string> category;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"supports::strongly", "supports"},
      {"solo", "solo"},
      {"::x", "ref"},
      {"", "ref"},
      {std::nullopt, "ref"},
      {"a:b::c", "a:b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category.value_or("(none)"));
    EdgeAnnot annot;
    annot.category = c.category;
    EXPECT_EQ(edge_label(annot, "ref"), c.expected);
  }
}

TEST(ArborBuild, AVaultWithoutProfilesSpacesOrIndexesIsTheRootAlone) {
  const LoadedArbor loaded({});
  EXPECT_EQ(loaded.all_displays(), std::vector<std::string>{"^"});
  EXPECT_TRUE(loaded.env().edges_out(0).empty());
}

TEST(ArborBuild, SpaceFilesAloneMakeTheSpacesContainer) {
  StateSpec state;
  state.path(entry(40), "space/s/f");
  const LoadedArbor loaded({state});
  EXPECT_EQ(loaded.all_displays(), (std::vector<std::string>{"^", "space", "s", "///s/f"}));
}

}  // namespace
}  // namespace kiv
