/*
 * Tests children_named of Arbor against a small tree held in memory. ListArbor supplies the root,
 * children and names, and stubs the other queries with empty or fixed answers. It does not
 * override children_named, so the test runs the one inherited from the base class.
 */
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "druvo/arbor/arbor.hpp"

namespace druvo {
namespace {

// A root with children named from a list; the rest answers nothing.
class ListArbor : public Arbor {
 public:
  // Node ids are positions in the list plus one, as 0 is the root. The loop reads the member
  // `names_`, because the parameter has been moved from by then.
  explicit ListArbor(std::vector<std::optional<std::string>> names) : names_(std::move(names)) {
    for (NodeId id = 1; id <= names_.size(); ++id) ids_.push_back(id);
  }

  NodeId root() const override { return 0; }
  std::span<const NodeId> children(NodeId node) const override {
    // The children are leaves, and an id outside the tree also gets an empty span, not an error.
    if (node != 0) return {};
    return ids_;
  }
  std::optional<std::string_view> name(NodeId node) const override {
    // A missing name is distinct from an empty one: the first gives nullopt, the second an empty
    // view.
    if (node == 0 || node > names_.size() || !names_[node - 1]) return std::nullopt;
    return *names_[node - 1];
  }
  std::optional<NodeId> parent(NodeId node) const override {
    if (node == 0 || node > names_.size()) return std::nullopt;
    return 0;
  }
  std::span<const std::string> traits(NodeId) const override { return {}; }
  std::optional<Value> property(NodeId, std::string_view) const override { return std::nullopt; }
  std::optional<Value> content(NodeId) const override { return std::nullopt; }
  std::optional<Value> metadata(NodeId, std::string_view) const override { return std::nullopt; }
  std::span<const EdgeLink> edges_out(NodeId) const override { return {}; }
  std::span<const EdgeLink> edges_in(NodeId) const override { return {}; }
  std::optional<NodeId> resolve(NodeId, std::string_view,
                                std::optional<std::string_view>) const override {
    return std::nullopt;
  }
  std::optional<Value> edge_property(NodeId, std::string_view, NodeId,
                                     std::string_view) const override {
    return std::nullopt;
  }
  std::uint64_t max_repeat() const override { return 32; }
  bool allow_shell() const override { return false; }
  std::optional<CurrentInstant> now() const override { return std::nullopt; }
  Provenance provenance(NodeId) const override { return {}; }
  std::optional<ResolvedUnit> unit(std::string_view) const override { return std::nullopt; }

 private:
  std::vector<std::optional<std::string>> names_;
  std::vector<NodeId> ids_;
};

TEST(Arbor, ChildrenNamedFiltersChildrenByExactName) {
  // The ids run from 1 to 6: the two "a" are 1 and 4, the unnamed child is 3, "A" is 5 and the
  // empty name is 6.
  ListArbor arbor({"a", "b", std::nullopt, "a", "A", ""});
  EXPECT_EQ(arbor.children_named(0, "a"), (std::vector<NodeId>{1, 4}));
  // Only 6 may match: the unnamed child 3 must not pass for one with an empty name.
  EXPECT_EQ(arbor.children_named(0, ""), (std::vector<NodeId>{6}));
  EXPECT_TRUE(arbor.children_named(0, "c").empty());
  // Node 99 does not exist, which must read as having no children.
  EXPECT_TRUE(arbor.children_named(99, "a").empty());
}

}  // namespace
}  // namespace druvo
