// What the record descriptions add to the shared rules: the annotation read from an element's
// own object, string-or-object list elements, and the full jot/index and obsidian/index bodies.

#include <gtest/gtest.h>

#include <string>

#include "src/facts/index_records.hpp"
#include "src/facts/obsidian_records.hpp"
#include "src/facts/reference_records.hpp"
#include "tests/src/facts_test_support.hpp"

namespace kiv {
namespace {

using testing::decode_text;

// A jot/index body with every list empty; `replace` swaps in one key's value.
std::string parsed_index_body(const std::string& key = "", const std::string& value = "") {
  // The thirteen keys a body must have. A `key` that matches none of them, such as the default
  // argument, leaves each value at its default.
  const char* keys[] = {"jots_version",
                        "tags",
                        "categories",
                        "references",
                        "unresolved_references",
                        "file_references",
                        "cross_file_references",
                        "resources",
                        "inter_jot_resources",
                        "urls",
                        "bookmarks",
                        "todos",
                        "diagnostics_count"};
  std::string body = "{";
  for (const char* k : keys) {
    // A size above 1 means a pair already follows the opening brace, so the first pair gets no
    // comma before it.
    if (body.size() > 1) body += ',';
    body += '"' + std::string(k) + "\":";
    // Tested before the defaults, so jots_version and diagnostics_count can be swapped too. The
    // value goes in as raw JSON, and a caller who wants a string must include its quotes.
    if (k == key) {
      body += value;
    } else if (std::string(k) == "jots_version") {
      body += "\"\"";
    } else if (std::string(k) == "diagnostics_count") {
      body += "0";
    } else {
      body += "[]";
    }
  }
  return body + "}";
}

TEST(EdgeAnnotation, IsReadFromTheElementsOwnObject) {
  const auto plain = decode_text<EdgeBody>(R"({"entry":"e","as":"a"})");
  ASSERT_TRUE(plain);
  // The third member is the annotation, which stays at its default when the object has none of the
  // annotation keys.
  EXPECT_EQ(*plain, (EdgeBody{"e", "a", {}}));
  EXPECT_TRUE(plain->annot.empty());

  // Annotation keys are mixed with the element's own keys in no special order, and the unknown
  // "junk" is skipped whatever its shape.
  const auto annotated = decode_text<EdgeBody>(
      R"({"category":"see::also","entry":"e","junk":[1,2],"tags":["t","t"],"as":"a",)"
      R"("bookmark":"b","fragment":"f","bookmark_range":{"start":"s","category":"x"}})");
  ASSERT_TRUE(annotated);
  // The "category" inside bookmark_range is unknown there and does not touch the outer one, which
  // stays "see::also". The repeated tag is kept, and the end that was not given is none.
  EXPECT_EQ(annotated->annot,
            (EdgeAnnot{"see::also", {"t", "t"}, "b", "f", BookmarkRangeAnnot{"s", std::nullopt}}));

  // A known annotation key with a wrong type fails the whole element rather than being dropped. A
  // range may be an array, but three items are too many for its two ends. "Category" differs in
  // letter case, so it is an unknown key and its 7 is never checked.
  const struct {
    const char* body;
    bool decodes;
  } cases[] = {
      {R"({"entry":"e"})", false},
      {R"({"as":"a"})", false},
      {R"({"entry":"e","as":null})", false},
      {R"({"entry":"e","as":"a","category":7})", false},
      {R"({"entry":"e","as":"a","tags":null})", false},
      {R"({"entry":"e","as":"a","tags":["t",1]})", false},
      {R"({"entry":"e","as":"a","bookmark_range":"x"})", false},
      {R"({"entry":"e","as":"a","bookmark_range":["s","e","x"]})", false},
      {R"({"entry":"e","as":"a","Category":7})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(decode_text<EdgeBody>(c.body).has_value(), c.decodes);
  }
}

TEST(EdgeAnnotation, EmptyTextsAndAbsentValuesStayDistinct) {
  // `extra` must start with a comma, as it is appended after the last pair. The result is
  // dereferenced unchecked, so use this only with text that decodes.
  const auto annot = [](const char* extra) {
    return decode_text<XFileRefBody>(std::string(R"({"space":"s","path":"p")") + extra + "}")
        ->annot;
  };
  // Tags have no separate absent state: an empty list and a missing key compare equal.
  EXPECT_EQ(annot(""), annot(R"(,"tags":[])"));
  // For the range, null means absent. That differs from an empty object or array, checked below.
  EXPECT_EQ(annot(R"(,"bookmark_range":null)"), annot(""));
  // Category does have an absent state, so an empty text is a value of its own.
  EXPECT_NE(annot(R"(,"category":"")"), annot(""));
  EXPECT_EQ(annot(R"(,"category":"")").category, "");
  // An empty object or array gives a present range with both ends none.
  EXPECT_EQ(annot(R"(,"bookmark_range":{})").bookmark_range, BookmarkRangeAnnot{});
  EXPECT_EQ(annot(R"(,"bookmark_range":[])").bookmark_range, BookmarkRangeAnnot{});
  EXPECT_NE(annot(R"(,"bookmark_range":[])"), annot(""));
  EXPECT_EQ(annot(R"(,"bookmark_range":["s"])").bookmark_range,
            (BookmarkRangeAnnot{"s", std::nullopt}));
  // A null item holds the place of the start, so "e" lands in the end.
  EXPECT_EQ(annot(R"(,"bookmark_range":[null,"e"])").bookmark_range,
            (BookmarkRangeAnnot{std::nullopt, "e"}));
  // Order and repeats of tags count.
  EXPECT_NE(annot(R"(,"tags":["a","b"])"), annot(R"(,"tags":["b","a"])"));
}

TEST(InterJotResource, OnlyTheNameIsRequired) {
  const auto resource = decode_text<InterJotResourceBody>(R"({"name":"n","entry":null})");
  ASSERT_TRUE(resource);
  // The null entry reads the same as a missing one, leaving the three optional members before the
  // name as none.
  EXPECT_EQ(*resource, (InterJotResourceBody{std::nullopt, std::nullopt, std::nullopt, "n", {}}));
  EXPECT_FALSE(decode_text<InterJotResourceBody>(R"({"entry":"e"})"));
  EXPECT_FALSE(decode_text<InterJotResourceBody>(R"({"name":null})"));
}

TEST(ParsedIndexBody, AllThirteenKeysAreRequired) {
  const auto empty = decode_text<ParsedIndex>(parsed_index_body());
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, ParsedIndex{});

  const struct {
    const char* key;
    const char* value;
    bool decodes;
  } cases[] = {
      {"diagnostics_count", "18446744073709551615", true},
      {"diagnostics_count", "-1", false},
      {"diagnostics_count", "null", false},
      {"diagnostics_count", R"("3")", false},
      {"tags", "null", false},
      {"tags", R"(["a",1])", false},
      {"references", R"([["e","a"]])", false},
      {"references", "{}", false},
      {"urls", R"("u")", false},
      {"file_references", "[null]", false},
      {"file_references", "[3]", false},
      {"file_references", R"([["a.md"]])", false},
      {"file_references", R"([{"name":"a.md"}])", false},
      {"file_references", R"([{"path":"a.md","tags":[1]}])", false},
      {"urls", R"([{"url":"u"},{"url":"u","label":null},["u","L"]])", true},
      {"urls", R"([["u"]])", false},
      {"urls", R"([{"url":null}])", false},
      {"todos", R"([{"raw":"r","importance":0,"done":false}])", false},
      {"todos", R"([{"raw":"r","description":"d","importance":256,"done":false}])", false},
      {"todos", R"([{"raw":"r","description":"d","importance":1,"done":0}])", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.value);
    EXPECT_EQ(decode_text<ParsedIndex>(parsed_index_body(c.key, c.value)).has_value(), c.decodes);
  }

  // Each key left out fails the body; a key in another letter case does not stand in for it.
  std::string without_tags = parsed_index_body();
  // The search text includes the quotes, which makes it six characters long.
  without_tags.replace(without_tags.find("\"tags\""), 6, "\"Tags\"");
  EXPECT_FALSE(decode_text<ParsedIndex>(without_tags));
}

TEST(ParsedIndexBody, StringOrObjectElements) {
  // One list mixes both forms, so the choice between string and object is made for each element,
  // not once for the list.
  const auto index = decode_text<ParsedIndex>(parsed_index_body(
      "file_references", R"(["notes/a.md",{"path":"notes/b.md","category":"see"}])"));
  ASSERT_TRUE(index);
  ASSERT_EQ(index->file_references.size(), 2u);
  EXPECT_EQ(index->file_references[0], (FileRefObj{"notes/a.md", {}}));
  EXPECT_EQ(index->file_references[1].path, "notes/b.md");
  EXPECT_EQ(index->file_references[1].annot.category, "see");

  // The string form equals an object with only the own key.
  EXPECT_EQ(decode_text<ParsedIndex>(parsed_index_body("resources", R"(["img.png"])")),
            decode_text<ParsedIndex>(parsed_index_body("resources", R"([{"name":"img.png"}])")));
  // An empty string is still an element: the list holds one resource with an empty name, not zero
  // resources.
  EXPECT_EQ(decode_text<ParsedIndex>(parsed_index_body("resources", R"([""])"))->resources,
            (std::vector<ResourceObj>{{"", {}}}));
}

TEST(AppliedOverlayBody, EveryListDefaultsToEmpty) {
  EXPECT_EQ(decode_text<AppliedOverlay>("{}"), AppliedOverlay{});
  // Keys of the parsed index are unknown here.
  EXPECT_EQ(decode_text<AppliedOverlay>(R"({"urls":7,"bookmarks":null})"), AppliedOverlay{});
  // A default covers a missing key only; null under a known key is a type error.
  EXPECT_FALSE(decode_text<AppliedOverlay>(R"({"tags":null})"));
  // In the array form the lists are read by position. Four items match the record, and a fifth
  // makes it fail.
  EXPECT_TRUE(decode_text<AppliedOverlay>(R"([["t"],["c"],[],[]])"));
  EXPECT_FALSE(decode_text<AppliedOverlay>(R"([[],[],[],[],[]])"));
}

TEST(ObsidianIndexBody, DefaultsLinksAndTasks) {
  // "Tags" is not "tags", so it counts as unknown, and the result equals a default record.
  const auto empty = decode_text<ObsidianIndex>(R"({"Tags":["x"],"other":null})");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, ObsidianIndex{});
  EXPECT_FALSE(empty->has_content());
  // The dialect version alone is not content. The model builder leaves out an index that holds
  // nothing more.
  EXPECT_FALSE(decode_text<ObsidianIndex>(R"({"dialect_version":"1"})")->has_content());
  EXPECT_TRUE(decode_text<ObsidianIndex>(R"({"properties":{"a":1}})")->has_content());

  // Links and tasks each take an array read by position or an object read by key. An extra key in
  // the object form is ignored, while the failing bodies below show that an extra array item is
  // not.
  const auto linked = decode_text<ObsidianIndex>(
      R"({"links":[["s","p","as"],{"space":"t","path":"q","as":"x","extra":1}],)"
      R"("tasks":[["do",false],{"raw":"r","done":true}]})");
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->links, (std::vector<DialectLink>{{"s", "p", "as"}, {"t", "q", "x"}}));
  EXPECT_EQ(linked->tasks, (std::vector<DialectTask>{{"do", false}, {"r", true}}));

  // A link array needs exactly three items, so both two and four fail. One bad element, such as
  // the null alias, fails the whole body instead of being skipped.
  const char* failing[] = {
      R"({"tags":null})",
      R"({"properties":[]})",
      R"({"dialect_version":1})",
      R"({"aliases":["a",null]})",
      R"({"unresolved_links":[null]})",
      R"({"links":[["s","p"]]})",
      R"({"links":[["s","p","a","b"]]})",
      R"({"links":[{"space":"s","path":"p"}]})",
      R"({"embeds":["s"]})",
      R"({"tasks":[{"raw":"r","done":"true"}]})",
  };
  for (const char* body : failing) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(decode_text<ObsidianIndex>(body));
  }
}

}  // namespace
}  // namespace kiv
