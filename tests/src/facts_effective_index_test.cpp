// The two merges behind an entry's effective index.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/facts/effective_index.hpp"

namespace kiv {
namespace {

using TextSet = std::set<std::string, std::less<>>;

EdgeBody reference(std::string entry, std::string as, std::optional<std::string> category = {}) {
  EdgeBody body{std::move(entry), std::move(as), {}};
  body.annot.category = std::move(category);
  return body;
}

TodoBody todo(std::string raw, std::string description, bool done = false) {
  return {std::move(raw), std::nullopt, std::move(description), 0, std::nullopt,
          done,           std::nullopt};
}

TEST(MergeIndexWithOverlay, NothingGivesAnEmptyIndex) {
  EXPECT_EQ(merge_index_with_overlay(nullptr, nullptr), EffectiveIndex{});
}

TEST(MergeIndexWithOverlay, ParsedReferencesKeepTheFirstPerTargetAndCategory) {
  ParsedIndex parsed;
  parsed.references = {
      reference("e", "first"),     reference("e", "second"),     reference("e", "see", "a"),
      reference("e", "blank", ""), reference("e", "again", "a"), reference("E", "upper"),
  };
  const auto index = merge_index_with_overlay(&parsed, nullptr);
  ASSERT_EQ(index.references.size(), 2u);
  const auto& group = index.references.at("e");
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[0].as, "first");
  EXPECT_EQ(group[1].as, "see");
  EXPECT_EQ(group[2].as, "blank");
  EXPECT_EQ(index.references.at("E")[0].as, "upper");
}

TEST(MergeIndexWithOverlay, OverlayReplacesInPlaceOrAppends) {
  ParsedIndex parsed;
  parsed.references = {reference("e", "p1"), reference("e", "p2", "c")};
  AppliedOverlay overlay;
  overlay.references = {reference("e", "o1"), reference("e", "o2", "d"), reference("n", "x"),
                        reference("n", "y")};
  overlay.references[0].annot.tags = {"t"};

  const auto index = merge_index_with_overlay(&parsed, &overlay);
  const auto& group = index.references.at("e");
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[0], (GroupedReference{"o1", overlay.references[0].annot}));
  EXPECT_EQ(group[1].as, "p2");
  EXPECT_EQ(group[2].as, "o2");
  // A later overlay reference of the same target and category replaces an earlier one.
  ASSERT_EQ(index.references.at("n").size(), 1u);
  EXPECT_EQ(index.references.at("n")[0].as, "y");
}

TEST(MergeIndexWithOverlay, OverlayTodosReplaceTheFirstWithTheirRawText) {
  ParsedIndex parsed;
  parsed.todos = {todo("a", "1"), todo("b", "2"), todo("a", "3")};
  AppliedOverlay overlay;
  overlay.todos = {todo("a", "o", true), todo("b ", "new"), todo("b ", "newer")};

  const auto index = merge_index_with_overlay(&parsed, &overlay);
  ASSERT_EQ(index.todos.size(), 4u);
  EXPECT_EQ(index.todos[0], todo("a", "o", true));
  EXPECT_EQ(index.todos[1], todo("b", "2"));
  EXPECT_EQ(index.todos[2], todo("a", "3"));
  EXPECT_EQ(index.todos[3], todo("b ", "newer"));
}

TEST(MergeIndexWithOverlay, SetsAndCopiedLists) {
  ParsedIndex parsed;
  parsed.tags = {"b", "B", "a", "b"};
  parsed.categories = {"x::y"};
  parsed.bookmarks = {"m", "m"};
  parsed.urls = {{"u", std::nullopt}};
  parsed.file_references = {{"f.md", {}}, {"f.md", {}}};
  AppliedOverlay overlay;
  overlay.tags = {"a", "c"};
  overlay.categories = {"x"};

  const auto index = merge_index_with_overlay(&parsed, &overlay);
  EXPECT_EQ(index.tags, (TextSet{"B", "a", "b", "c"}));
  EXPECT_EQ(index.categories, (TextSet{"x", "x::y"}));
  EXPECT_EQ(index.bookmarks, parsed.bookmarks);
  EXPECT_EQ(index.urls, parsed.urls);
  EXPECT_EQ(index.file_references, parsed.file_references);
  // Only an overlay: its own fields, nothing of a parsed index.
  const auto alone = merge_index_with_overlay(nullptr, &overlay);
  EXPECT_EQ(alone.tags, (TextSet{"a", "c"}));
  EXPECT_TRUE(alone.bookmarks.empty());
}

TEST(MergeObsidianIndex, AddsDistinctPlainCrossFileReferences) {
  ParsedIndex parsed;
  parsed.tags = {"t"};
  XFileRefBody annotated{"s", "b.md", {}};
  annotated.annot.fragment = "f";
  parsed.cross_file_references = {{"s", "a.md", {}}, annotated};
  EffectiveIndex index = merge_index_with_overlay(&parsed, nullptr);

  ObsidianIndex obsidian;
  obsidian.tags = {"t", "u"};
  obsidian.categories = {"c"};
  obsidian.links = {{"s", "a.md", "x"}, {"s", "b.md", "x"}, {"s", "c.md", "x"}, {"s", "c.md", "y"}};
  obsidian.embeds = {{"s", "c.md", ""}, {"t", "c.md", ""}};
  obsidian.tasks = {{"- [ ] task", false}};
  obsidian.unresolved_links = {"gone"};
  merge_obsidian_index(index, obsidian);

  EXPECT_EQ(index.tags, (TextSet{"t", "u"}));
  EXPECT_EQ(index.categories, TextSet{"c"});
  EXPECT_EQ(
      index.cross_file_references,
      (std::vector<XFileRefBody>{
          {"s", "a.md", {}}, annotated, {"s", "b.md", {}}, {"s", "c.md", {}}, {"t", "c.md", {}}}));
  EXPECT_TRUE(index.todos.empty());
}

}  // namespace
}  // namespace kiv
