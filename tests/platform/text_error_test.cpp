#include "platform/text_error/parse_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/json/parse.hpp"
#include "platform/toml/nesting_depth.hpp"

namespace {

struct Case {
  const char* name;
  std::string_view text;
  std::size_t offset;
  std::size_t line;
  std::size_t column;
};

// A '\n' ends a line; any other character is one column, however many bytes it takes.
const Case kCases[] = {
    {"start", "abc", 0, 1, 1},
    {"within the first line", "abc", 2, 1, 3},
    {"just after a newline", "a\nb", 2, 2, 1},
    {"a tab is one column", "\t\tx", 2, 1, 3},
    {"a carriage return is one column", "a\r\nb", 1, 1, 2},
    {"after a CRLF", "a\r\nb", 3, 2, 1},
    {"a lone carriage return ends no line", "a\rb", 2, 1, 3},
    {"two-byte character", "\xc3\xa9x", 2, 1, 2},
    {"three-byte character", "\xe2\x82\xac\xe2\x82\xacx", 6, 1, 3},
    {"four-byte character", "\xf0\x9f\x98\x80y", 4, 1, 2},
    {"inside a multibyte character", "\xe2\x82\xac", 2, 1, 2},
    {"an offset past the end stops at the end", "ab\nc", 99, 2, 2},
};

TEST(TextErrorAt, CountsLinesAndCharacters) {
  for (const Case& c : kCases) {
    const platform::ParseError error = platform::error_at(c.text, c.offset, c.name);
    EXPECT_EQ(error.message, c.name);
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_EQ(error.column, c.column) << c.name;
  }
}

// Both readers place their errors with it: a bad JSON token and too deep a TOML nesting, each
// after a tab, a CRLF and a multibyte character.
TEST(TextErrorAt, JsonAndTomlErrorsArePlacedAlike) {
  const auto json = platform::json::parse("[\"\xc3\xa9\",\r\n\t\"\xe2\x82\xac\", x]");
  ASSERT_FALSE(json);
  EXPECT_EQ(json.error().line, 2u);
  EXPECT_EQ(json.error().column, 7u);

  const auto toml = platform::toml::check_nesting_depth("k = \"\xc3\xa9\"\r\n\tv = [[[1]]]", 3);
  ASSERT_FALSE(toml);
  EXPECT_EQ(toml.error().line, 2u);
  EXPECT_EQ(toml.error().column, 8u);
}

}  // namespace
