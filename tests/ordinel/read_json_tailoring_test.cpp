/*
 * Checks how read_json_tailoring turns a JSON text into a tailoring spec. The tests go from the
 * smallest accepted spec, through one that fills each list, to the rejected ones. Rejections come
 * in two sorts, both carried by TailoringError::Malformed: valid JSON of the wrong shape gives a
 * fixed text, while broken JSON gives a text with a line and a column.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ordinel/collator/collator_tables.hpp"
#include "ordinel/weighted/read_json_tailoring.hpp"

namespace ordinel {
namespace {

// A spec with the required members, and `extra` members after them.
std::string spec_with(std::string_view extra) {
  // `extra` must bring its own leading comma, since it is put straight after the alphabet member
  // and before the closing brace.
  return R"({"locale": "xx", "tier": "perfect", "alphabet": [])" + std::string(extra) + "}";
}

// Only locale, tier and alphabet are required. Each other list may be absent and then reads as
// empty, and the alphabet itself may be an empty array.
TEST(ReadJsonTailoring, MinimalSpecReadsWithEmptyLists) {
  const auto spec = read_json_tailoring(spec_with(""));
  ASSERT_TRUE(spec.has_value()) << debug_tailoring_error(spec.error());
  EXPECT_EQ(spec->locale, "xx");
  EXPECT_EQ(spec->tier, Tier::Perfect);
  EXPECT_TRUE(spec->aliases.empty());
  EXPECT_TRUE(spec->alphabet.empty());
  EXPECT_TRUE(spec->digraphs.empty());
  EXPECT_TRUE(spec->precomposed.empty());
  EXPECT_TRUE(spec->equivalents.empty());
  EXPECT_TRUE(spec->derived.empty());
  EXPECT_TRUE(spec->decompositions.empty());
  EXPECT_TRUE(spec->reorder.empty());
}

TEST(ReadJsonTailoring, ReadsEveryMemberInOrder) {
  const auto spec = read_json_tailoring(R"({
    "provenance": {"generator": "x"}, "divergences": [], "caseFirst": "upper",
    "locale": "hu", "aliases": ["a1", "a2"], "tier": "approximate",
    "alphabet": ["a", ["ö", "ő"], "gy"],
    "digraphs": [["g", "y", "ll|Ul"], ["c", "h"], ["d", "z", "UU|lU", "ignored"]],
    "precomposed": {"dž": ["\u01C4", "\u01C5"], "a": []},
    "equivalents": {"ș": ["ş"]},
    "derived": {"\u1E64": ["ś", "\u0307", "ignored"]},
    "decompositions": {"ñ": ["n", "\u0303"]},
    "reorder": ["Latn", "Cyrl"]})");
  ASSERT_TRUE(spec.has_value()) << debug_tailoring_error(spec.error());
  EXPECT_EQ(spec->locale, "hu");
  EXPECT_EQ(spec->aliases, (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(spec->tier, Tier::Approximate);
  // A plain string becomes a tie group of one, so each alphabet entry has the same shape in the
  // result. "gy" stays one string although it has two letters.
  EXPECT_EQ(spec->alphabet, (std::vector<std::vector<std::string>>{{"a"}, {"ö", "ő"}, {"gy"}}));
  ASSERT_EQ(spec->digraphs.size(), 3u);
  EXPECT_EQ(spec->digraphs[0].first, U'g');
  EXPECT_EQ(spec->digraphs[0].second, U'y');
  // Each case pattern sets one bit of the mask. "ll|Ul" gives 5, the bits 1 and 4; "UU|lU" gives
  // 10, the bits 2 and 8. A digraph without patterns gets 13, which is three of the four bits: 1,
  // 4 and 8. Elements after the third are ignored.
  EXPECT_EQ(spec->digraphs[0].case_mask, 5);
  EXPECT_EQ(spec->digraphs[1].case_mask, 13);
  EXPECT_EQ(spec->digraphs[2].case_mask, 10);
  ASSERT_EQ(spec->precomposed.size(), 2u);
  // The keys keep the order of the text, "dž" before "a", so the result is not sorted by key. An
  // empty list of letters is accepted and keeps its key.
  EXPECT_EQ(spec->precomposed[0].key, "dž");
  EXPECT_EQ(spec->precomposed[0].letters, (std::vector<char32_t>{0x1C4, 0x1C5}));
  EXPECT_EQ(spec->precomposed[1].key, "a");
  ASSERT_EQ(spec->equivalents.size(), 1u);
  EXPECT_EQ(spec->equivalents[0].letters, std::vector<char32_t>{U'ş'});
  ASSERT_EQ(spec->derived.size(), 1u);
  // The JSON key is the composed letter and the value holds its base and its mark. The base of a
  // derived entry is kept as a string, while a decomposition has a single code point there. A
  // third element is ignored.
  EXPECT_EQ(spec->derived[0].base, "ś");
  EXPECT_EQ(spec->derived[0].letter, 0x1E64u);
  EXPECT_EQ(spec->derived[0].mark, 0x307u);
  ASSERT_EQ(spec->decompositions.size(), 1u);
  EXPECT_EQ(spec->decompositions[0].letter, U'ñ');
  EXPECT_EQ(spec->decompositions[0].base, U'n');
  EXPECT_EQ(spec->decompositions[0].mark, 0x303u);
  EXPECT_EQ(spec->reorder, (std::vector<std::string>{"Latn", "Cyrl"}));
}

// The rows follow the order in which the members are checked, and each row breaks one rule, except
// for the last two. A member of the wrong type can share the text of an absent one: an alphabet
// given as an object is a "missing alphabet". The case patterns fail when a piece is empty, as
// after the bar in "ll|", has a letter other than l or U, is not two letters long, or when the
// value is not a string.
TEST(ReadJsonTailoring, EachCheckHasItsText) {
  // Checks run in a fixed order, whatever the order of the text. In the last row reorder is
  // written before digraphs, yet the digraphs error is the one reported. Within one entry the key
  // comes before the value: {"ab": 1} under derived fails on its key.
  const struct {
    std::string text;
    std::string_view error;
  } cases[] = {
      {"[]", "not an object"},
      {R"({"tier": "perfect", "alphabet": []})", "missing locale"},
      {R"({"locale": 1, "tier": "perfect", "alphabet": []})", "locale is not a string"},
      {R"({"locale": "xx", "aliases": "bs", "tier": "perfect", "alphabet": []})",
       "aliases is not an array"},
      {R"({"locale": "xx", "aliases": [1], "tier": "perfect", "alphabet": []})",
       "alias is not a string"},
      {R"({"locale": "xx", "alphabet": []})", "missing or invalid tier"},
      {R"({"locale": "xx", "tier": "Perfect", "alphabet": []})", "missing or invalid tier"},
      {R"({"locale": "xx", "tier": 0, "alphabet": []})", "missing or invalid tier"},
      {R"({"locale": "xx", "tier": "perfect"})", "missing alphabet"},
      {R"({"locale": "xx", "tier": "perfect", "alphabet": {}})", "missing alphabet"},
      {R"({"locale": "xx", "tier": "perfect", "alphabet": ["a", []]})", "empty tie group"},
      {R"({"locale": "xx", "tier": "perfect", "alphabet": [["a", 1]]})",
       "tie-group member is not a string"},
      {R"({"locale": "xx", "tier": "perfect", "alphabet": [null]})",
       "alphabet entry is neither string nor array"},
      {spec_with(R"(, "digraphs": {})"), "digraphs not an array"},
      {spec_with(R"(, "digraphs": ["x"])"), "digraph not a pair"},
      {spec_with(R"(, "digraphs": [["c", "h", "ll|"]])"), "digraph case patterns"},
      {spec_with(R"(, "digraphs": [["c", "h", ""]])"), "digraph case patterns"},
      {spec_with(R"(, "digraphs": [["c", "h", "LL"]])"), "digraph case patterns"},
      {spec_with(R"(, "digraphs": [["c", "h", "lll"]])"), "digraph case patterns"},
      {spec_with(R"(, "digraphs": [["c", "h", 13]])"), "digraph case patterns"},
      {spec_with(R"(, "digraphs": [["c"]])"), "digraph element"},
      {spec_with(R"(, "digraphs": [["c", 5, "ll"]])"), "digraph element"},
      {spec_with(R"(, "digraphs": [["c", "ch"]])"), "digraph element is not one codepoint"},
      {spec_with(R"(, "digraphs": [["", "h"]])"), "digraph element is not one codepoint"},
      {spec_with(R"(, "precomposed": [])"), "precomposed"},
      {spec_with(R"(, "precomposed": {"a": "b"})"), "precomposed list"},
      {spec_with(R"(, "precomposed": {"a": [1]})"), "precomposed entry"},
      {spec_with(R"(, "precomposed": {"a": ["bc"]})"), "precomposed entry is not one codepoint"},
      {spec_with(R"(, "equivalents": 1)"), "equivalents"},
      {spec_with(R"(, "equivalents": {"a": {}})"), "equivalents list"},
      {spec_with(R"(, "equivalents": {"a": [null]})"), "equivalent entry"},
      {spec_with(R"(, "equivalents": {"a": [""]})"), "equivalent entry is not one codepoint"},
      {spec_with(R"(, "derived": [])"), "derived"},
      {spec_with(R"(, "derived": {"ab": 1})"), "derived key is not one codepoint"},
      {spec_with(R"(, "derived": {"x": "ś"})"), "derived value"},
      {spec_with(R"(, "derived": {"x": []})"), "derived member"},
      {spec_with(R"(, "derived": {"x": [1, "\u0307"]})"), "derived member"},
      {spec_with(R"(, "derived": {"x": ["ś"]})"), "derived mark"},
      {spec_with(R"(, "derived": {"x": ["ś", "ab"]})"), "derived mark"},
      {spec_with(R"(, "decompositions": [])"), "decompositions"},
      {spec_with(R"(, "decompositions": {"ñ": "n"})"), "decomposition value"},
      {spec_with(R"(, "decompositions": {"ñ": ["n"]})"), "decomposition element"},
      {spec_with(R"(, "decompositions": {"ñ": ["n", 7]})"), "decomposition element"},
      {spec_with(R"(, "decompositions": {"ññ": ["n", "\u0303"]})"), "decomposition element"},
      {spec_with(R"(, "reorder": "Latn")"), "reorder not an array"},
      {spec_with(R"(, "reorder": ["Latn", 2])"), "reorder group is not a string"},
      // The first failing check in the order of the steps decides.
      {R"({"locale": 1, "tier": 2})", "locale is not a string"},
      {spec_with(R"(, "reorder": 1, "digraphs": 1)"), "digraphs not an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto spec = read_json_tailoring(c.text);
    EXPECT_FALSE(spec.has_value());
    // The expectation above does not stop the loop, and a spec that was read has no error to
    // compare, so the row ends here.
    if (spec.has_value()) continue;
    EXPECT_EQ(spec.error(), TailoringError{TailoringError::Malformed{std::string(c.error)}})
        << debug_tailoring_error(spec.error());
  }
}

// The inputs are a missing value, text after the end of the document, an empty text and a byte
// that is not UTF-8. Only the position part of the text is checked, which leaves the wording of
// the message to the JSON reader.
TEST(ReadJsonTailoring, SyntaxErrorsCarryTheReadersPosition) {
  for (const std::string_view text : {"{\n  \"locale\": }", "{} []", "", "{\"a\": \"\xff\"}"}) {
    SCOPED_TRACE(std::string(text));
    const auto spec = read_json_tailoring(text);
    EXPECT_FALSE(spec.has_value());
    if (spec.has_value()) continue;
    const auto* malformed = spec.error().get<TailoringError::Malformed>();
    EXPECT_NE(malformed, nullptr);
    // get gives null when the error holds another alternative; the failure is already recorded,
    // and going on would dereference null.
    if (malformed == nullptr) continue;
    EXPECT_NE(malformed->text.find(" at line "), std::string::npos) << malformed->text;
    EXPECT_NE(malformed->text.find(" column "), std::string::npos) << malformed->text;
  }
  const auto second_line = read_json_tailoring("{\n  \"locale\": }");
  EXPECT_NE(second_line.error().get<TailoringError::Malformed>()->text.find(" at line 2 "),
            std::string::npos);
}

}  // namespace
}  // namespace ordinel
