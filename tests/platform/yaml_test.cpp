#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/json/value.hpp"
#include "platform/yaml/parse.hpp"

namespace platform::yaml {
namespace {

TEST(YamlParse, NumbersKeepTheirKind) {
  const auto tree = parse("[0, 7, -7, -0, 0x10, 18446744073709551615, 18446744073709551616, 1.0]");
  ASSERT_TRUE(tree) << display_parse_error(tree.error());
  const json::Array& items = tree->as_array();
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[0].is_unsigned());
  EXPECT_TRUE(items[1].is_unsigned());
  EXPECT_TRUE(items[2].is_signed());
  EXPECT_TRUE(items[3].is_signed());
  EXPECT_EQ(items[3].as_signed(), 0);
  EXPECT_EQ(items[4].as_unsigned(), 16u);
  EXPECT_EQ(items[5].as_unsigned(), 18446744073709551615u);
  EXPECT_TRUE(items[6].is_float());
  EXPECT_TRUE(items[7].is_float());
}

TEST(YamlParse, BlockDocumentKeepsKeyOrder) {
  const auto tree = parse(
      "# comment\n"
      "zeta:\n"
      "  - |\n"
      "    line one\n"
      "    line two\n"
      "  - >\n"
      "    folded\n"
      "    text\n"
      "alpha: {b: 1, a: 2}\n");
  ASSERT_TRUE(tree) << display_parse_error(tree.error());
  const json::Object& top = tree->as_object();
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top.at(0).key, "zeta");
  EXPECT_EQ(top.at(1).key, "alpha");
  EXPECT_EQ(top.at(0).value, json::Value(json::Array{"line one\nline two\n", "folded text\n"}));
  EXPECT_EQ(top.at(1).value, json::Value(json::Object{{"b", 1}, {"a", 2}}));
}

TEST(YamlParse, ErrorsNameLineAndColumn) {
  const struct {
    std::string_view text;
    std::size_t line;
  } cases[] = {
      {"a: 1\nb: [1, 2\n", 3},        {"a: 1\nb: *nowhere\n", 2}, {"a: 1\n--- 2\n", 2},
      {"a: 1\nb: !!bool maybe\n", 2}, {"a: 1\n? [k]\n: v\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto tree = parse(c.text);
    EXPECT_FALSE(tree);
    if (tree) continue;
    EXPECT_EQ(tree.error().line, c.line) << display_parse_error(tree.error());
    EXPECT_FALSE(tree.error().message.empty());
  }
}

TEST(YamlParse, AliasExpansionIsBudgeted) {
  // An anchor of 1,000 nodes (the list and its items) may be copied until the budget is spent.
  std::string anchor = "a: &a [";
  for (int i = 0; i < 999; ++i) anchor += "0, ";
  anchor.resize(anchor.size() - 2);
  anchor += "]\n";
  const auto aliases = [](std::size_t count) {
    std::string text = "b: [";
    for (std::size_t i = 0; i < count; ++i) text += "*a, ";
    text.resize(text.size() - 2);
    return text + "]\n";
  };
  EXPECT_TRUE(parse(anchor + aliases(kMaxAliasNodes / 1000)));
  EXPECT_FALSE(parse(anchor + aliases(kMaxAliasNodes / 1000 + 1)));
}

TEST(YamlParse, AnchorsMayBeRedefined) {
  const auto tree = parse("- &x 1\n- *x\n- &x 2\n- *x\n");
  ASSERT_TRUE(tree);
  EXPECT_EQ(*tree, json::Value(json::Array{1, 1, 2, 2}));
}

// What this reader refuses beyond the standard, with its own messages and the place of the node.
TEST(YamlParse, RefusesWhatNoJsonTreeHolds) {
  const struct {
    std::string_view text;
    std::string_view message;
    std::size_t line;
    std::size_t column;
  } cases[] = {
      // An empty key has no place of its own: it is refused at its value.
      {"a: 1\n: 2\n", "mapping key is null", 2, 3},
      {"[ x, : y ]", "mapping key is null", 1, 8},
      {"k:\n  ? \n  : [v]\n", "mapping key is null", 3, 5},
      {"a: 1\n!!null : 2\n", "mapping key is null", 2, 1},
      {"- &e\n- {*e : 2}\n", "mapping key is null", 2, 4},
      {"a: 1\n? [k]\n: v\n", "mapping key is not a scalar", 2, 3},
      {"- &m {a: 1}\n- {*m : 2}\n", "mapping key is not a scalar", 2, 4},
      {"x: 1\n---\ny: 2\n", "a stream of several documents", 2, 1},
      {"a: 1\nb: *nowhere\n", "unknown anchor", 2, 4},
      {"a: 1\nb: &x !!int ten\n", "scalar does not match its tag tag:yaml.org,2002:int", 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto tree = parse(c.text);
    EXPECT_FALSE(tree);
    if (tree) continue;
    EXPECT_EQ(tree.error().message, c.message);
    EXPECT_EQ(tree.error().line, c.line);
    EXPECT_EQ(tree.error().column, c.column);
  }
  // A key written as text stays that text, whatever the core schema makes of it; so does an
  // empty key that is tagged or quoted as a string.
  const auto keys = parse("~: a\nnull: b\n'': c\n!!str : d\n");
  ASSERT_TRUE(keys) << display_parse_error(keys.error());
  EXPECT_EQ(*keys, json::Value(json::Object{{"~", "a"}, {"null", "b"}, {"", "d"}}));
}

// The library passes some bytes through and takes others for the end of the text; both are
// refused at their place, columns counted in characters.
TEST(YamlParse, RefusesBytesThatAreNoYamlCharacters) {
  const struct {
    std::string_view text;
    std::string_view message;
    std::size_t line;
    std::size_t column;
  } cases[] = {
      {"a: 1\n# \xff\nb: 2\n", "invalid UTF-8", 2, 3},
      {"a: \xc3\xa9\xfe", "invalid UTF-8", 1, 5},
      {"a: '\xc0\x80'", "invalid UTF-8", 1, 5},
      {"a: \xed\xa0\x80", "invalid UTF-8", 1, 4},
      {"a: \xf4\x90\x80\x80", "invalid UTF-8", 1, 4},
      {"a: \xe2\x82", "invalid UTF-8", 1, 4},
      {std::string_view("a: x\0y", 7), "control characters are not allowed", 1, 5},
      {"a: |\r\n  x\x01\n", "control characters are not allowed", 2, 4},
      {"a: \"\x7f\"", "control characters are not allowed", 1, 5},
      {"a: \xef\xbf\xbe", "control characters are not allowed", 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const auto tree = parse(c.text);
    EXPECT_FALSE(tree);
    if (tree) continue;
    EXPECT_EQ(tree.error().message, c.message);
    EXPECT_EQ(tree.error().line, c.line);
    EXPECT_EQ(tree.error().column, c.column);
  }
  // A byte-order mark may open the text; escapes may give any character.
  const auto tree = parse("\xef\xbb\xbf- \"\\0\\x01\\u00e9\"\n- \xf0\x9f\x99\x82\n");
  ASSERT_TRUE(tree) << display_parse_error(tree.error());
  EXPECT_EQ(*tree, json::Value(json::Array{std::string("\0\x01\xc3\xa9", 4), "\xf0\x9f\x99\x82"}));
}

// libfyaml crashes after refusing a tab before a block indicator within an explicit key; such
// texts are refused before it reads them.
TEST(YamlParse, RefusesTabsThatCrashTheLibrary) {
  const struct {
    std::string_view text;
    std::size_t line;
    std::size_t column;
  } cases[] = {
      {"? a:\t: b", 1, 5},
      {"- ? k: \t- v\n", 1, 8},
      {"x:\n  ? \"q\":\t|\n    t\n", 2, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const auto tree = parse(c.text);
    EXPECT_FALSE(tree);
    if (tree) continue;
    EXPECT_EQ(tree.error().message, "a tab before a block indicator after an explicit key");
    EXPECT_EQ(tree.error().line, c.line);
    EXPECT_EQ(tree.error().column, c.column);
  }
  // Without an explicit key such a tab is plain separation.
  const auto tree = parse("block:\t|\n  text\n");
  ASSERT_TRUE(tree) << display_parse_error(tree.error());
  EXPECT_EQ(*tree, json::Value(json::Object{{"block", "text\n"}}));
}

TEST(YamlParse, BlankLinesInARowAreBounded) {
  // A literal scalar keeps its blank lines, up to the limit.
  const std::string blanks(kMaxBlankLines - 1, '\n');
  const auto kept = parse("k: |\n  a\n" + blanks + "  \t\n  b\n");
  ASSERT_TRUE(kept) << display_parse_error(kept.error());
  EXPECT_EQ(*kept, json::Value(json::Object{{"k", "a\n" + blanks + "\t\nb\n"}}));
  const auto refused = parse("k: |\n  a\n" + blanks + "\r\n \r\n  b\n");
  ASSERT_FALSE(refused);
  EXPECT_EQ(display_parse_error(refused.error()), "more than 128 blank lines in a row at line " +
                                                      std::to_string(kMaxBlankLines + 3) +
                                                      " column 1");
}

TEST(YamlParse, WritesNothingToStandardError) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(parse("a: [1, 2"));
  EXPECT_FALSE(parse("k: \"v\"#c"));
  EXPECT_FALSE(parse("%YAML 1.2\n%YAML 1.2\n--- x"));
  EXPECT_TRUE(parse("%FUTURE directive\n--- x"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace platform::yaml
