/*
 * Checks how TOML text becomes a JSON tree: integer kinds, key order, date-times carried as marker
 * objects, error positions and the nesting limit. Texts go through parse, and the tests then
 * inspect either the tree or the error; the nesting scan is also called directly with a small
 * limit. A result holds one or the other, so each test settles which before reading it.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/json/value.hpp"
#include "platform/toml/date_time_marker.hpp"
#include "platform/toml/nesting_depth.hpp"
#include "platform/toml/parse.hpp"

namespace platform::toml {
namespace {

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::vector<std::string> keys_of(const json::Value& value) {
  std::vector<std::string> keys;
  for (const json::Member& member : value.as_object()) keys.push_back(member.key);
  return keys;
}

// A header may name a child before its parent: [table.inner] already creates table, and the later
// [table] adds b and a to it, so inner stays first among its keys.
TEST(TomlParse, KeepsTypesAndDocumentOrder) {
  const auto tree = parse(
      "zeta = -3\n"
      "alpha = 3\n"
      "\"quoted.key\" = 'lit'\n"
      "[table.inner]\n"
      "x = 1.5\n"
      "[table]\n"
      "b = true\n"
      "a = [1979-05-27T07:32:00+05:30, 1979-05-27T07:32:00.120, 1979-05-27, 00:00:01]\n");
  ASSERT_TRUE(tree) << display_parse_error(tree.error());
  EXPECT_EQ(keys_of(*tree), (std::vector<std::string>{"zeta", "alpha", "quoted.key", "table"}));
  // The sign picks the integer kind: -3 is held as signed, 3 as unsigned.
  EXPECT_TRUE(tree->find("zeta")->is_signed());
  EXPECT_EQ(tree->find("zeta")->as_signed(), -3);
  EXPECT_TRUE(tree->find("alpha")->is_unsigned());
  // The quotes make the dot part of one key, so find takes the whole name and not a path.
  EXPECT_EQ(*tree->find("quoted.key"), json::Value("lit"));
  const json::Value& table = *tree->find("table");
  EXPECT_EQ(keys_of(table), (std::vector<std::string>{"inner", "b", "a"}));
  EXPECT_EQ(*table.find("inner")->find("x"), json::Value(1.5));
  const json::Array& stamps = table.find("a")->as_array();
  ASSERT_EQ(stamps.size(), 4u);
  // A fraction loses its trailing zero: .120 in the document comes back as .12, while the other
  // three texts return unchanged.
  const char* texts[] = {"1979-05-27T07:32:00+05:30", "1979-05-27T07:32:00.12", "1979-05-27",
                         "00:00:01"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(date_time_text(stamps[i]), nullptr) << i;
    // EXPECT_NE does not end the test, so a null text must be skipped before the dereference
    // below; the remaining stamps are still checked.
    if (date_time_text(stamps[i]) == nullptr) continue;
    EXPECT_EQ(*date_time_text(stamps[i]), texts[i]) << i;
  }
}

// The same characters as a plain string, a number under kDateTimeKey and a string under another
// key all give null, so ordinary data does not pass for a date-time.
TEST(TomlParse, DateTimeMarkersAreRecognisedOnlyInTheirExactShape) {
  EXPECT_NE(date_time_text(make_date_time_marker("07:00:00")), nullptr);
  EXPECT_EQ(date_time_text(json::Value("07:00:00")), nullptr);
  EXPECT_EQ(date_time_text(json::Value(json::Object{{std::string(kDateTimeKey), 1}})), nullptr);
  EXPECT_EQ(date_time_text(json::Value(json::Object{{"other", "07:00:00"}})), nullptr);
}

TEST(TomlParse, ErrorsNameLineAndColumn) {
  const struct {
    std::string_view text;
    std::size_t line;
  } cases[] = {
      {"a = 1\nb = \n", 2},  {"a = 1\na = 2\n", 2},
      {"[t]\n[t]\n", 2},     {"\n\nx = \"unterminated\n", 3},
      {"a = \"\xFF\"\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto tree = parse(c.text);
    EXPECT_FALSE(tree);
    if (tree) continue;
    EXPECT_EQ(tree.error().line, c.line);
    EXPECT_FALSE(tree.error().message.empty());
  }
  EXPECT_EQ(display_parse_error(ParseError{"bad", 3, 7}), "bad at line 3 column 7");
}

// Characters outside ASCII where white space may stand: toml++'s own tables left gaps there,
// and reading one was undefined behaviour (the sanitizer build stops on it).
TEST(TomlParse, NonAsciiCharactersWhereWhiteSpaceMayStand) {
  for (const std::string_view text :
       {"a = \u00e9\n", "a = 1\u03fe\n", "a = 1 \u3001\n", "a = 1\ufb50\n", "\u00e9 = 1\n"}) {
    SCOPED_TRACE(text);
    const auto tree = parse(text);
    EXPECT_FALSE(tree);
    if (tree) continue;
    EXPECT_EQ(tree.error().line, 1u);
  }
  // The white space among them still counts as none: U+00A0 and U+3000 are not TOML's.
  EXPECT_FALSE(parse("a =\u00a01\n"));
  EXPECT_FALSE(parse("a = 1\u3000\n"));
  const auto text = parse("a = \"\u00e9\u03fe\u3001\" # \u00e9\n");
  ASSERT_TRUE(text) << display_parse_error(text.error());
  EXPECT_EQ(text->as_object().find("a")->as_string(), "\u00e9\u03fe\u3001");
}

// The document is level 1, so 126 brackets reach 127 and pass, and one more fails. A [[...]]
// header spends a level on its array: 125 keys + 1 + 1 = 127. In a dotted key the last part names
// the value and adds no level, so 126 "k." prefixes still fit.
TEST(TomlParse, NestingStopsAt127LevelsCountingTheDocument) {
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {"x = " + repeat("[", 126) + repeat("]", 126), true},
      {"x = " + repeat("[", 127) + repeat("]", 127), false},
      {"[" + repeat("a.", 125) + "a]", true},
      {"[" + repeat("a.", 126) + "a]", false},
      {"[[" + repeat("a.", 124) + "a]]", true},
      {"[[" + repeat("a.", 125) + "a]]", false},
      {repeat("k.", 126) + "k = 1", true},
      {repeat("k.", 127) + "k = 1", false},
      {"x = " + repeat("{ a = ", 126) + "1" + repeat("}", 126), true},
      {"x = " + repeat("{ a = ", 127) + "1" + repeat("}", 127), false},
      // An array of tables in a header path adds a level that only the finished tree shows.
      {"[[a]]\n[a" + repeat(".b", 124) + "]", true},
      {"[[a]]\n[a" + repeat(".b", 125) + "]", false},
      // Brackets and dots in strings and comments count for nothing.
      {"x = \"" + repeat("[", 500) + "\" # " + repeat("[", 500) + "\n\"" + repeat(".", 500) +
           "\" = '" + repeat("{", 500) + "'\ny = '''" + repeat("[", 500) + "'''",
       true},
      {"x = [\n  1.5, # [[[\n  [2.5], \"\"\"]]]\"\"\"\n]", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const auto tree = parse(c.text);
    EXPECT_EQ(tree.has_value(), c.accepted) << (tree ? "" : display_parse_error(tree.error()));
  }
}

TEST(TomlParse, NestingScanPointsAtTheDeepLevel) {
  // With the document as level 1, the brackets at columns 5, 6 and 7 open levels 2, 3 and 4; the
  // third is the first beyond the limit of 3.
  const auto checked = check_nesting_depth("a = 1\nb = [[[[1]]]]\n", 3);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().line, 2u);
  EXPECT_EQ(checked.error().column, 7u);
  EXPECT_TRUE(check_nesting_depth("a = 1\nb = [[1]]\n", 3));
}

}  // namespace
}  // namespace platform::toml
