// The two merges behind an entry's effective index.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/facts/effective_index.hpp"

namespace kiv {
namespace {

using Texts = std::vector<std::string_view>;

// Copies a span into a vector so that it can be compared and printed by EXPECT_EQ, as std::span
// has no equality operator. Item is deduced from a span of const elements, so a vector can't be
// passed directly.
template <typename Item>
std::vector<Item> listed(std::span<const Item> items) {
  return {items.begin(), items.end()};
}

// Copies the texts out through the pointers in span order, so an expectation on the result checks
// both which records were kept and their order.
std::vector<std::string> as_texts(std::span<const EdgeBody* const> references) {
  std::vector<std::string> texts;
  for (const EdgeBody* reference : references) texts.push_back(reference->as);
  return texts;
}

// A category left out stays nullopt, which the merge treats as a key of its own, different from
// the empty category "".
EdgeBody reference(std::string entry, std::string as, std::optional<std::string> category = {}) {
  EdgeBody body{std::move(entry), std::move(as), {}};
  body.annot.category = std::move(category);
  return body;
}

TodoBody todo(std::string raw, std::string description, bool done = false) {
  return {std::move(raw), std::nullopt, std::move(description), 0, std::nullopt,
          done,           std::nullopt};
}

// Both pointers may be null: a missing parsed index or overlay counts as having no records.
TEST(MergeIndexWithOverlay, NothingGivesAnEmptyIndex) {
  EXPECT_EQ(merge_index_with_overlay(nullptr, nullptr), EffectiveIndex{});
}

// The key is target plus category. "second" falls to "first" (e, no category) and "again" falls to
// "see" (e, a), while "blank" stays because an empty category is not a missing one. Six references
// become four.
TEST(MergeIndexWithOverlay, ParsedReferencesKeepTheFirstPerTargetAndCategory) {
  ParsedIndex parsed;
  parsed.references = {
      reference("e", "first"),     reference("e", "second"),     reference("e", "see", "a"),
      reference("e", "blank", ""), reference("e", "again", "a"), reference("E", "upper"),
  };
  const auto index = merge_index_with_overlay(&parsed, nullptr);
  // By target bytes ("E" before "e"), then in the order written.
  EXPECT_EQ(as_texts(index.references),
            (std::vector<std::string>{"upper", "first", "see", "blank"}));
  EXPECT_EQ(as_texts(references_to(index, "e")),
            (std::vector<std::string>{"first", "see", "blank"}));
  // Targets are matched by exact bytes, so "E" and "e" are two groups and neither lookup sees the
  // other's records.
  EXPECT_EQ(as_texts(references_to(index, "E")), std::vector<std::string>{"upper"});
  // A target without references gives an empty group, not an error.
  EXPECT_TRUE(references_to(index, "f").empty());
  // The index views the parsed records rather than copying them.
  EXPECT_EQ(index.references[1], &parsed.references[0]);
}

// Target alternates with period 2 and category with period 3, so the keys repeat every six
// references. Numbers 0 to 3 bring the four distinct keys (b, none), (a, c), (b, c) and (a, none);
// 4 repeats the key of 2, and 5 that of 1. Eighteen references therefore add nothing to the result
// of six.
TEST(MergeIndexWithOverlay, FewAndManyParsedReferencesMergeAlike) {
  // Targets "b" and "a" in turn, every third without a category: the first of each key stays,
  // by target bytes, then in the order written, whether there are six references or eighteen.
  for (const std::size_t count : {6u, 18u}) {
    SCOPED_TRACE(count);
    ParsedIndex parsed;
    const std::vector<std::string> numbers = {"0", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                              "9", "10", "11", "12", "13", "14", "15", "16", "17"};
    for (std::size_t i = 0; i < count; ++i) {
      EdgeBody body{i % 2 == 1 ? "a" : "b", numbers[i], {}};
      if (i % 3 != 0) body.annot.category = "c";
      parsed.references.push_back(std::move(body));
    }
    const auto index = merge_index_with_overlay(&parsed, nullptr);
    EXPECT_EQ(as_texts(index.references), (std::vector<std::string>{"1", "3", "0", "2"}));
    // Each record's text is its own position, so the kept "1" has to be the very object at parsed
    // position 1, not a later one with an equal key.
    EXPECT_EQ(index.references[0], &parsed.references[1]);
  }
}

// "o1" has the key of "p1" (e, none) and takes its place; "p2" has no counterpart and stays; "o2"
// brings the new key (e, d) and goes to the end of its group. With one survivor for "n" that makes
// four references.
TEST(MergeIndexWithOverlay, OverlayReplacesInPlaceOrAppends) {
  ParsedIndex parsed;
  parsed.references = {reference("e", "p1"), reference("e", "p2", "c")};
  AppliedOverlay overlay;
  overlay.references = {reference("e", "o1"), reference("e", "o2", "d"), reference("n", "x"),
                        reference("n", "y")};
  // Tags are not part of the key, so this record still matches "p1" although its annotation
  // differs.
  overlay.references[0].annot.tags = {"t"};

  const auto index = merge_index_with_overlay(&parsed, &overlay);
  const auto group = references_to(index, "e");
  ASSERT_EQ(group.size(), 3u);
  // Comparing addresses shows that the overlay's whole record stands in the parsed one's place,
  // annotation included; the two are not blended field by field.
  EXPECT_EQ(group[0], &overlay.references[0]);
  EXPECT_EQ(group[1]->as, "p2");
  EXPECT_EQ(group[2]->as, "o2");
  // A later overlay reference of the same target and category replaces an earlier one.
  EXPECT_EQ(as_texts(references_to(index, "n")), std::vector<std::string>{"y"});
  EXPECT_EQ(index.references.size(), 4u);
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

// Tags and categories are merged as sets in byte order, which puts "B" before "a". The other three
// lists come from the parsed index alone and keep their order and their duplicates, such as "m"
// twice.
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
  EXPECT_EQ(index.tags, (Texts{"B", "a", "b", "c"}));
  EXPECT_EQ(index.categories, (Texts{"x", "x::y"}));
  EXPECT_EQ(listed(index.bookmarks), parsed.bookmarks);
  EXPECT_EQ(listed(index.urls), parsed.urls);
  EXPECT_EQ(listed(index.file_references), parsed.file_references);
  // Only an overlay: its own fields, nothing of a parsed index.
  const auto alone = merge_index_with_overlay(nullptr, &overlay);
  EXPECT_EQ(alone.tags, (Texts{"a", "c"}));
  EXPECT_TRUE(alone.bookmarks.empty());
}

// Only an equal reference without annotation stops a link from being added. a.md is already there
// in plain form; b.md is there only with a fragment, so a plain one joins it. The two links and
// the embed from "s" to c.md collapse into one, since their third field doesn't count, and the
// embed from "t" is distinct. Two references become five.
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
  // Changes the index in place, so it has to follow the merge that created it. The tags are held
  // as string views, so the strings behind them must outlive the index.
  merge_obsidian_index(index, obsidian);

  EXPECT_EQ(index.tags, (Texts{"t", "u"}));
  EXPECT_EQ(index.categories, Texts{"c"});
  EXPECT_EQ(
      listed(index.cross_file_references),
      (std::vector<XFileRefBody>{
          {"s", "a.md", {}}, annotated, {"s", "b.md", {}}, {"s", "c.md", {}}, {"t", "c.md", {}}}));
  EXPECT_TRUE(index.todos.empty());
}

}  // namespace
}  // namespace kiv
