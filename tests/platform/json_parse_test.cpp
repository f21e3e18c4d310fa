/*
 * Checks platform::json::parse from both sides: which Value a text gives, and which message, line
 * and column a bad text gives. Accepted texts are compared as values, numbers also by kind.
 * Rejected ones go through parse_failure, which folds the result into one string, so a single
 * comparison covers message and position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/json/parse.hpp"

namespace {

using platform::json::Array;
using platform::json::display_parse_error;
using platform::json::Kind;
using platform::json::Object;
using platform::json::parse;
using platform::json::Value;

// Puts `inner` inside the given number of arrays: nested(2, "1") is [[1]]. The inner text can add
// levels of its own.
std::string nested(int levels, const std::string& inner = "") {
  return std::string(static_cast<std::size_t>(levels), '[') + inner +
         std::string(static_cast<std::size_t>(levels), ']');
}

// Text that parses gives "parsed", which is none of the expected messages, so an unexpected
// success shows up as a plain mismatch.
std::string parse_failure(std::string_view text) {
  auto result = parse(text);
  if (result) return "parsed";
  return display_parse_error(result.error());
}

// The spelling decides the kind. Integers without a sign are Unsigned up to 18446744073709551615,
// and one more makes a Float. A minus sign gives Signed, even for -0, down to the smallest 64-bit
// value and Float below it. A fraction or an exponent always gives a Float, so 1e2 is not the
// integer 100.
TEST(JsonParse, NumbersKeepTheirKind) {
  struct Case {
    const char* text;
    Kind kind;
    Value expected;
  };
  const Case cases[] = {
      {"0", Kind::Unsigned, Value(0)},
      {"18446744073709551615", Kind::Unsigned, Value(std::numeric_limits<std::uint64_t>::max())},
      {"18446744073709551616", Kind::Float, Value(18446744073709551616.0)},
      {"-0", Kind::Signed, Value::from_signed(0)},
      {"-1", Kind::Signed, Value(-1)},
      {"-9223372036854775808", Kind::Signed, Value(std::numeric_limits<std::int64_t>::min())},
      {"-9223372036854775809", Kind::Float, Value(-9223372036854775809.0)},
      {"1.0", Kind::Float, Value(1.0)},
      {"1e2", Kind::Float, Value(100.0)},
      {"1E+2", Kind::Float, Value(100.0)},
      {"-2.5e-3", Kind::Float, Value(-0.0025)},
      {"0.1", Kind::Float, Value(0.1)},
      {"123456789012345678901234567890", Kind::Float, Value(1.2345678901234568e29)},
      {"2.2250738585072014e-308", Kind::Float, Value(2.2250738585072014e-308)},
      {"5e-324", Kind::Float, Value(5e-324)},
      {"1.7976931348623157e308", Kind::Float, Value(1.7976931348623157e308)},
      // Too small for a double: rounds to zero rather than failing.
      {"1e-400", Kind::Float, Value(0.0)},
      {"0e999999999999", Kind::Float, Value(0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = parse(c.text);
    EXPECT_TRUE(result) << display_parse_error(result.error());
    if (!result) continue;
    EXPECT_EQ(result->kind(), c.kind);
    EXPECT_EQ(*result, c.expected);
  }
  // Negative zero compares equal to zero, so only the sign bit shows that the minus sign survived
  // the rounding.
  EXPECT_TRUE(std::signbit(parse("-1e-400")->as_float()));
}

TEST(JsonParse, StructuresAndStrings) {
  struct Case {
    std::string text;
    Value expected;
  };
  const Case cases[] = {
      {R"({"b": 1, "a": [true, null, 2.5]})", Object{{"b", 1}, {"a", Array{true, nullptr, 2.5}}}},
      // A repeated key keeps its first place and its last value.
      {R"({"a":1,"b":2,"a":{"c":3}})", Object{{"a", Object{{"c", 3}}}, {"b", 2}}},
      {" \t\r\n[ 1 ,\n2 ] \r\n\t ", Array{1, 2}},
      {"[[],{},[{}]]", Array{Array{}, Object{}, Array{Object{}}}},
      {"false", false},
      {"null", nullptr},
      {R"("")", ""},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u00e9\u00E9 \ud83d\ude00 \u20ac")", "\u00e9\u00e9 \U0001F600 \u20ac"},
      {R"("\u0000")", Value(std::string(1, '\0'))},
      {"\"caf\u00e9 \u65e5\u672c \U0001F600 \x7f\"", "caf\u00e9 \u65e5\u672c \U0001F600 \x7f"},
      // Long enough for the block scan, with specials at the edges of a block.
      {R"("0123456789abcde\"0123456789abcdef\\0123456789abcd\u00e9f")",
       "0123456789abcde\"0123456789abcdef\\0123456789abcd\u00e9f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = parse(c.text);
    EXPECT_TRUE(result) << display_parse_error(result.error());
    if (!result) continue;
    EXPECT_EQ(*result, c.expected);
  }
}

TEST(JsonParse, LargeObjectWithRepeatedKeys) {
  std::string text = "{";
  for (int i = 0; i < 1000; ++i)
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // Each pair from the loop ends in a comma, so this last one joins on without another. It repeats
  // k7, which must keep index 7 and take the new value, leaving 1000 members.
  text += "\"k7\":\"last\"}";
  auto result = parse(text);
  // Has to stop the test on failure, because the next line reads the parsed value. The reference
  // taken there points into `result`.
  ASSERT_TRUE(result);
  const Object& object = result->as_object();
  EXPECT_EQ(object.size(), 1000u);
  EXPECT_EQ(object.at(7).key, "k7");
  EXPECT_EQ(object.at(7).value, Value("last"));
  EXPECT_EQ(*object.find("k999"), Value(999));
}

// Arrays and objects count towards the same limit: 126 arrays around one object make 127 levels
// and pass, while 127 arrays around an empty object fail. The error points at the bracket that
// opens level 128, which is column 128 here. A million brackets give the same position, so parsing
// stops there.
TEST(JsonParse, NestingLimit) {
  EXPECT_TRUE(parse(nested(127)));
  EXPECT_TRUE(parse(nested(126, R"({"a":1})")));
  EXPECT_EQ(parse_failure(nested(128)), "nesting deeper than 127 levels at line 1 column 128");
  EXPECT_EQ(parse_failure(nested(127, "{}")),
            "nesting deeper than 127 levels at line 1 column 128");
  // Far deeper input fails the same way, without exhausting anything.
  EXPECT_EQ(parse_failure(std::string(1'000'000, '[')),
            "nesting deeper than 127 levels at line 1 column 128");
}

TEST(JsonParse, ErrorsNameMessageLineAndColumn) {
  struct Case {
    std::string text;
    const char* display;
  };
  // The column depends on the kind of error. A bad literal, an out-of-range number and an
  // unterminated string point at their start: the string in [ " a b is reported at column 2. A bad
  // escape points at its backslash, and a surrogate without its partner at the first escape. A
  // control character points at itself, and invalid UTF-8 at the first byte of the broken
  // sequence. A number with a wrong digit points at that digit, so "01" gives column 2.
  const Case cases[] = {
      {"", "unexpected end of input at line 1 column 1"},
      {"  \n ", "unexpected end of input at line 2 column 2"},
      {"[1,", "unexpected end of input at line 1 column 4"},
      {R"({"a")", "unexpected end of input at line 1 column 5"},
      {"[1,]", "expected value at line 1 column 4"},
      {"[1 2]", "expected ',' or ']' at line 1 column 4"},
      {R"({"a" 1})", "expected ':' at line 1 column 6"},
      {R"({"a":1,})", "expected string key at line 1 column 8"},
      {"{1:2}", "expected string key at line 1 column 2"},
      {R"({"a":1 "b":2})", "expected ',' or '}' at line 1 column 8"},
      {"1 2", "trailing characters after value at line 1 column 3"},
      {"[1],", "trailing characters after value at line 1 column 4"},
      {std::string("1\0", 2), "trailing characters after value at line 1 column 2"},
      {"1\f", "trailing characters after value at line 1 column 2"},
      {"[1,\n  tru]", "invalid literal at line 2 column 3"},
      {"nul", "invalid literal at line 1 column 1"},
      {"True", "expected value at line 1 column 1"},
      {"01", "invalid number at line 1 column 2"},
      {"-01", "invalid number at line 1 column 3"},
      {"+1", "expected value at line 1 column 1"},
      {".5", "expected value at line 1 column 1"},
      {"-", "unexpected end of input at line 1 column 2"},
      {"-a", "invalid number at line 1 column 2"},
      {"1.", "unexpected end of input at line 1 column 3"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e", "unexpected end of input at line 1 column 3"},
      {"[1e+]", "invalid number at line 1 column 5"},
      {"NaN", "expected value at line 1 column 1"},
      {"1e400", "number out of range at line 1 column 1"},
      {"[0, -1.8e308]", "number out of range at line 1 column 5"},
      {R"("abc)", "unterminated string at line 1 column 1"},
      {"[\"ab\\", "unterminated string at line 1 column 2"},
      {"\"a\tb\"", "control character in string at line 1 column 3"},
      {"\"a\nb\"", "control character in string at line 1 column 3"},
      {"\"" + std::string(20, 'a') + "\x1f\"", "control character in string at line 1 column 22"},
      {"\"" + std::string(20, 'a') + "\xe9t\"", "invalid utf-8 at line 1 column 22"},
      {R"("\x")", "invalid escape at line 1 column 2"},
      {R"("\U0041")", "invalid escape at line 1 column 2"},
      {R"("\u12G4")", "invalid \\u escape at line 1 column 2"},
      {R"("\u12")", "invalid \\u escape at line 1 column 2"},
      {R"("\ud800")", "unpaired surrogate at line 1 column 2"},
      {R"("\udc00\ud800")", "unpaired surrogate at line 1 column 2"},
      {R"("\ud800\u0041")", "unpaired surrogate at line 1 column 2"},
      {R"("x\ud800\ud800")", "unpaired surrogate at line 1 column 3"},
      // Columns count characters: "é" is one.
      {"\"\u00e9\" x", "trailing characters after value at line 1 column 5"},
      {"\"\xff\"", "invalid utf-8 at line 1 column 2"},
      {"\"a\x80\"", "invalid utf-8 at line 1 column 3"},
      {"\"\xc0\xaf\"", "invalid utf-8 at line 1 column 2"},          // overlong "/"
      {"\"\xed\xa0\x80\"", "invalid utf-8 at line 1 column 2"},      // encoded surrogate
      {"\"\xf4\x90\x80\x80\"", "invalid utf-8 at line 1 column 2"},  // above U+10FFFF
      {"\"\xe6\x97\"", "invalid utf-8 at line 1 column 2"},          // cut short
      {"\"\xe6\x97", "invalid utf-8 at line 1 column 2"},
      {"\xef\xbb\xbf{}", "expected value at line 1 column 1"},  // no byte-order mark
      {"[\xc3\xa9]", "expected value at line 1 column 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_failure(c.text), c.display);
  }
}

}  // namespace
