// The tree, name and trait operations of the vault arbor, and its fixed answers, through the
// Arbor interface the evaluator sees.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "druvo/arbor/children_named_filter.hpp"
#include "druvo/quantity/resolved_unit.hpp"
#include "tests/druvo/printers.hpp"
#include "tests/src/arbor_sample_vault.hpp"

namespace kiv {
namespace {

using namespace arbor_test;
using namespace arbor_test::sample;
using Words = std::vector<std::string>;

class SampleOperations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { loaded_ = std::make_unique<LoadedArbor>(sample::vault()); }
  static void TearDownTestSuite() { loaded_.reset(); }
  const druvo::Arbor& arbor() const { return loaded_->env(); }

  static std::unique_ptr<LoadedArbor> loaded_;
};
std::unique_ptr<LoadedArbor> SampleOperations::loaded_;

TEST_F(SampleOperations, NamesPerNodeKind) {
  struct Case {
    NodeId node;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {kRoot, std::nullopt},
      {kProfileWork, "work"},
      {kJotMinus3Node, "-3"},
      {kSpaces, "space"},
      {kSpaceLab, "lab"},
      {kDirEmpty, ""},
      {kFileX, "x.md"},
      {kReadmeNode, "readme"},
      {kDirDNode, "file"},
      {kPdfNode, "a.pdf"},
      {kCategories, std::nullopt},  // a profile is named "cats"
      {kCategoryXY, "y"},
      {kCategoryColonA, "a"},
      {kCategoryX, "x"},
      {kTags, "tags"},
      {kTagUrgent, "urgent"},
      {kTodoCall, "call"},
      {kTodoDone, "2"},
      {kTodoOffset, "3"},
      {kBookmarkIntro, "intro"},
      {kNodeCount, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    EXPECT_EQ(arbor().name(c.node), c.name);
  }
}

TEST_F(SampleOperations, ChildrenNamedMatchesBytesInChildOrder) {
  EXPECT_EQ(arbor().children_named(kRoot, "space"), (std::vector<NodeId>{kProfileSpace, kSpaces}));
  EXPECT_EQ(arbor().children_named(kRoot, "cats"), std::vector<NodeId>{kProfileCats});
  EXPECT_EQ(arbor().children_named(kProfileWork, "12"), std::vector<NodeId>{kJot12Node});
  EXPECT_EQ(arbor().children_named(kJot12Node, "call"), std::vector<NodeId>{kTodoCall});
  EXPECT_TRUE(arbor().children_named(kProfileWork, "Work").empty());
  EXPECT_TRUE(arbor().children_named(kNodeCount, "x").empty());
}

TEST(ArborOperations, ChildrenNamedOfAProfileWithManyJots) {
  // Enough jots for the build's name index, with two of one number.
  StateSpec state;
  state.profile(entry(2), R"({"name":"p"})", "p");
  for (int n = 0; n < 40; ++n) {
    state.jot(entry(10 + n), "p", n % 30, "md", "jots/p/" + std::to_string(n));
  }
  state.profile(entry(3), R"({"name":"tags"})", "tags");
  state.add("jot/index", entry(10), index_body({{"tags", R"(["t"])"}}));
  const LoadedArbor loaded({state});
  const druvo::Arbor& arbor = loaded.env();
  const NodeId profile = arbor.children_named(0, "p").at(0);
  const auto fives = arbor.children_named(profile, "5");
  EXPECT_EQ(loaded.displays(fives), (std::vector<std::string>{"--p--5", "--p--5"}));
  EXPECT_EQ(fives, druvo::children_named_filter(arbor, arbor.children(profile), "5"));
  EXPECT_TRUE(arbor.children_named(profile, "30").empty());
  // The Tags container gives its name up to the profile.
  EXPECT_EQ(loaded.displays(arbor.children_named(0, "tags")), std::vector<std::string>{"tags"});
  EXPECT_EQ(arbor.name(arbor.children(0).back()), std::nullopt);
}

TEST(ArborOperations, ChildrenNamedOfTwoWideParentsWithTheSameNames) {
  // Two profiles with enough jots for the name index and the same numbers: each answers its
  // own children, in child order, however many share a name.
  StateSpec state;
  state.profile(entry(2), R"({"name":"p"})", "p");
  state.profile(entry(3), R"({"name":"q"})", "q");
  for (int n = 0; n < 30; ++n) {
    state.jot(entry(10 + n), n < 24 ? "p" : "q", n % 6, "md", "jots/" + std::to_string(n));
  }
  for (int n = 0; n < 20; ++n) {
    state.jot(entry(40 + n), "q", n % 4, "md", "jots/q/" + std::to_string(n));
  }
  const LoadedArbor loaded({state});
  const druvo::Arbor& arbor = loaded.env();
  // How many jots of each number, counted from the loops above: p has 0..23 % 6; q has
  // 24..29 % 6 and 0..19 % 4.
  struct Named {
    std::string parent;
    std::string name;
    std::size_t count;
  };
  const std::vector<Named> cases = {
      {"p", "0", 4}, {"p", "1", 4}, {"p", "3", 4}, {"p", "5", 4}, {"p", "6", 0}, {"p", "", 0},
      {"q", "0", 6}, {"q", "1", 6}, {"q", "3", 6}, {"q", "5", 1}, {"q", "6", 0}, {"q", "", 0},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.parent + " " + c.name);
    const NodeId profile = arbor.children_named(0, c.parent).at(0);
    EXPECT_GT(arbor.children(profile).size(), 16u);
    const auto named = arbor.children_named(profile, c.name);
    EXPECT_EQ(loaded.displays(named), Words(c.count, "--" + c.parent + "--" + c.name));
    // The same children in the same order as the unindexed filter over all children.
    EXPECT_EQ(named, druvo::children_named_filter(arbor, arbor.children(profile), c.name));
    for (NodeId child : named) EXPECT_EQ(arbor.parent(child), profile) << "child " << child;
  }
  const NodeId q = arbor.children_named(0, "q").at(0);
  EXPECT_EQ(arbor.children_named(q, "1").size(), 6u);  // one of the 24..29 run, five of 40..59
  EXPECT_EQ(arbor.children_named(arbor.children_named(0, "p").at(0), "1").size(), 4u);
}

TEST_F(SampleOperations, TraitsPerNodeKind) {
  struct Case {
    NodeId node;
    Words traits;
  };
  const std::vector<Case> cases = {
      {kRoot, {}},
      {kSpaces, {}},
      {kProfileWork, {"profile", "frozen"}},
      {kProfileCats, {"profile"}},
      {kJot12Node, {"jot", "todo", "frozen", "orphan", "b", "urgent"}},
      {kJotMinus3Node, {"jot", "frozen", "b"}},
      {kJot5Node, {"jot", "frozen", "orphan", "urgent"}},  // only tags and categories reach it
      {kFileX, {"file", "urgent"}},
      {kTarGzNode, {"file", "orphan"}},
      {kSpaceLab, {"space"}},
      {kDirA, {"dir"}},
      {kPdfNode, {"attachment"}},
      {kTxtNode, {"attachment", "extracted"}},
      {kCategoryX, {"cat"}},
      {kTagB, {"tag"}},
      {kTodoCall, {"todo", "open"}},
      {kTodoDone, {"todo", "done"}},
      {kBookmarkEnd, {"bookmark"}},
      {kNodeCount, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    EXPECT_EQ(listed(arbor().traits(c.node)), c.traits);
  }
}

TEST_F(SampleOperations, FixedAnswers) {
  EXPECT_EQ(arbor().root(), 0u);
  EXPECT_EQ(arbor().resolve(kJot12Node, "parent", std::nullopt), std::nullopt);
  EXPECT_EQ(arbor().max_repeat(), 32u);
  EXPECT_FALSE(arbor().allow_shell());
  EXPECT_EQ(arbor().now(), (druvo::CurrentInstant{1'700'000'000, 5}));
  EXPECT_EQ(arbor().provenance(kJot12Node), druvo::Provenance{});
  // km/h is 5/18 m/s; 0.2777777777777778 is the nearest double (Python: float(Fraction(5, 18))).
  EXPECT_EQ(arbor().unit("km/h"), (druvo::ResolvedUnit{0.2777777777777778, "m/s"}));
  EXPECT_TRUE(arbor().unit("km/h").has_value());
}

}  // namespace
}  // namespace kiv
