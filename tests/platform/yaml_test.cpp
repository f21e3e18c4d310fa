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
    ASSERT_FALSE(tree);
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

}  // namespace
}  // namespace platform::yaml
