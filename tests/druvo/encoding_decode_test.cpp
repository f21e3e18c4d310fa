/*
 * Feeds texts to the JSON, TOML and YAML decoders and compares the resulting Value, or the absence
 * of one, with an expectation built by the short helpers below. Tables go through expect_decodes;
 * separate tests cover what a table states badly, such as nesting limits and NaN. The last tests
 * call interchange_to_value directly on platform::json trees, to check date-time markers and very
 * deep input. The tests share helpers and constants but no mutable state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/encoding/decode_json.hpp"
#include "druvo/encoding/decode_toml.hpp"
#include "druvo/encoding/decode_yaml.hpp"
#include "druvo/encoding/interchange_to_value.hpp"
#include "druvo/value/value_text.hpp"
#include "platform/json/value.hpp"
#include "tests/druvo/printers.hpp"

namespace druvo {
namespace {

Value T(std::string text) {
  return Value::text(std::move(text));
}
Value I(std::int64_t number) {
  return Value::integer(number);
}
Value F(double number) {
  return Value::floating(number);
}
Value B(bool flag) {
  return Value::boolean(flag);
}
Value L(std::initializer_list<Value> items) {
  return Value::list(Value::List(items));
}
// Entries are handed over in the order written, so an expectation lists its keys in the order the
// decoder should deliver them.
Value R(std::initializer_list<RecordEntry> entries) {
  return Value::record(Value::Record(entries));
}
// secs counts from 1970-01-01 UTC with the offset already taken off, and offset keeps the written
// zone in minutes. For example, 00:32:00.5-07:00 and 07:32:00Z on the same day share secs, with
// offsets -420 and 0. nullopt means that the text named no zone; its clock reading is then counted
// as if it were UTC.
Value At(std::int64_t secs, std::uint32_t nanos, std::optional<std::int16_t> offset) {
  return Value::instant(Instant{secs, nanos, offset});
}

using Decoder = std::optional<Value> (*)(std::string_view);

// text is a view, so it must refer to storage that outlives the table; the cases here use string
// literals.
struct DecodeCase {
  std::string_view text;
  std::optional<Value> expected;  // none: the decode fails
};

// Checks first whether the decoder succeeded at all and then what it returned. The expectations do
// not abort, so one bad case leaves the later ones running.
void expect_decodes(Decoder decode, std::initializer_list<DecodeCase> cases) {
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Value> decoded = decode(c.text);
    EXPECT_EQ(decoded.has_value(), c.expected.has_value())
        << (decoded ? value_to_json(*decoded) : "none");
    // A mismatch is already reported above. Going on would dereference an empty optional on one
    // side or the other.
    if (decoded.has_value() != c.expected.has_value()) continue;
    if (decoded) {
      EXPECT_EQ(*decoded, *c.expected) << value_to_json(*decoded);
    }
  }
}

// Taken from numeric_limits because C++ has no negative literals: -9223372036854775808 is a minus
// applied to a number that does not fit in int64.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// A whole number stays an integer as long as it fits in int64 and turns into a double beyond that:
// 9223372036854775807 is an integer, while 9223372036854775808 becomes 2^63 as a float. Blanks may
// follow the document, but a second value or a comma may not. Empty input fails here, whereas TOML
// reads it as an empty record and YAML as null.
TEST(DecodeJson, Table) {
  expect_decodes(decode_json, {
                                  {R"({"b": 1, "a": [true, null, 2.5]})",
                                   R({{"b", I(1)}, {"a", L({B(true), Value::null(), F(2.5)})}})},
                                  {"18446744073709551615", F(18446744073709551615.0)},
                                  {"9223372036854775808", F(9223372036854775808.0)},
                                  {"9223372036854775807", I(kInt64Max)},
                                  {"-9223372036854775808", I(kInt64Min)},
                                  {"\"caf\\u00e9\"", T("café")},
                                  {"[1]  \r\n\t ", L({I(1)})},
                                  {"{}", R({})},
                                  {"1 2", std::nullopt},
                                  {"[1],", std::nullopt},
                                  {"", std::nullopt},
                                  {"{\"a\": 1", std::nullopt},
                                  // Only TOML reads the date-time marker.
                                  {R"({"$__toml_private_datetime": "1979-05-27T07:32:00Z"})",
                                   R({{"$__toml_private_datetime", T("1979-05-27T07:32:00Z")}})},
                              });
}

TEST(DecodeJson, NestingStopsAt127Levels) {
  // The innermost pair of brackets is an empty list, so levels is exactly the number of lists open
  // at the deepest point.
  const auto nested = [](std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  EXPECT_TRUE(decode_json(nested(127)).has_value());
  EXPECT_FALSE(decode_json(nested(128)).has_value());
}

// A table keeps the place where it is first named, even if only as part of a longer header. In the
// second case [z.y] creates z ahead of a, and the later [z] adds w to that same record after y.
// Defining [a] twice, by contrast, is an error, as is a repeated key.
TEST(DecodeToml, Table) {
  // A date alone becomes the instant of its midnight, 296611200 for 1979-05-27; 07:32:00 adds
  // 27120 seconds to reach 296638320. A time alone has no day to count from and stays text, with
  // its fraction as written.
  expect_decodes(
      decode_toml,
      {
          // Keys in the order of the text, tables where they first appear.
          {"b = 1\na = 2\n", R({{"b", I(1)}, {"a", I(2)}})},
          {"[z.y]\nx = 1\n[a]\nk = 'v'\n[z]\nw = 2\n",
           R({{"z", R({{"y", R({{"x", I(1)}})}, {"w", I(2)}})}, {"a", R({{"k", T("v")}})}})},
          {"s.c = 1\ns.a = 2\ns.b = 3\n", R({{"s", R({{"c", I(1)}, {"a", I(2)}, {"b", I(3)}})}})},
          {"[[fruit]]\nname = \"apple\"\n[[fruit]]\nname = \"banana\"\n",
           R({{"fruit", L({R({{"name", T("apple")}}), R({{"name", T("banana")}})})}})},
          {"n = -17\nf = 6.5e-1\nt = true\nm = { q = [1, \"x\"] }\n",
           R({{"n", I(-17)},
              {"f", F(0.65)},
              {"t", B(true)},
              {"m", R({{"q", L({I(1), T("x")})}})}})},
          // Date-times, dates and times.
          {"d = 1979-05-27T07:32:00Z", R({{"d", At(296638320, 0, 0)}})},
          {"d = 1979-05-27T00:32:00.5-07:00", R({{"d", At(296638320, 500000000, -420)}})},
          {"d = 1979-05-27 07:32:00.999", R({{"d", At(296638320, 999000000, std::nullopt)}})},
          {"d = 1979-05-27", R({{"d", At(296611200, 0, std::nullopt)}})},
          {"t = 07:32:00", R({{"t", T("07:32:00")}})},
          {"t = 07:32:00.25", R({{"t", T("07:32:00.25")}})},
          {"", R({})},
          // Not TOML.
          {"a = ", std::nullopt},
          {"a = 1\na = 2", std::nullopt},
          {"[a]\n[a]", std::nullopt},
          {"a = 1 b = 2", std::nullopt},
      });
}

// Kept out of the table because NaN compares unequal even to itself, so an expected value could
// not confirm it.
TEST(DecodeToml, FloatsBeyondTheNumbersKeepTheirMeaning) {
  const std::optional<Value> decoded = decode_toml("a = inf\nb = -inf\nc = nan");
  // Asserted rather than expected, since the next line dereferences the result; the size is
  // asserted below for the same reason, before entries are indexed.
  ASSERT_TRUE(decoded);
  const Value::Record& entries = decoded->as_record();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].value.as_float(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(entries[1].value.as_float(), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(entries[2].value.as_float()));
}

// Octal needs the 0o prefix, so 0o17 is 1*8 + 7 = 15 while 012 is plain decimal 12. Quotes or a
// bare "!" tag keep a scalar as text, an unknown tag such as !custom leaves the usual resolution
// in force, and a standard tag that the text cannot satisfy fails the decode. A key that is a list
// fails, and so does a stream with two documents.
TEST(DecodeYaml, Table) {
  expect_decodes(
      decode_yaml,
      {
          {"b: 1\na: [true, null, 2.5]\n",
           R({{"b", I(1)}, {"a", L({B(true), Value::null(), F(2.5)})}})},
          {"- a\n- 'b'\n- \"c\"\n", L({T("a"), T("b"), T("c")})},
          // The core schema resolves plain scalars only.
          {"[~, Null, '', True, FALSE, yes, 0o17, 0x1F, -0, +5, 1e3, .5, -.inf, '1', 012]",
           L({Value::null(), Value::null(), T(""), B(true), B(false), T("yes"), I(15), I(31), I(0),
              I(5), F(1000), F(0.5), F(-std::numeric_limits<double>::infinity()), T("1"), I(12)})},
          {"18446744073709551615", F(18446744073709551615.0)},
          {"-9223372036854775808", I(kInt64Min)},
          {"key:", R({{"key", Value::null()}})},
          {"!!str 12", T("12")},
          {"!!float 12", F(12)},
          {"! 12", T("12")},
          {"!custom 12", I(12)},
          {"!!int twelve", std::nullopt},
          // Keys are texts as written; a repeated key keeps its first place and its last value.
          {"1: a\ntrue: b\nx: c\n1: d\n", R({{"1", T("d")}, {"true", T("b")}, {"x", T("c")}})},
          {"? [a]\n: 1\n", std::nullopt},
          // Anchors and aliases copy the node.
          {"a: &x {k: 1}\nb: *x\n&y c: *y\n",
           R({{"a", R({{"k", I(1)}})}, {"b", R({{"k", I(1)}})}, {"c", T("c")}})},
          {"a: *nowhere", std::nullopt},
          // Streams.
          {"", Value::null()},
          {"--- 1\n...\n", I(1)},
          {"--- 1\n--- 2\n", std::nullopt},
          {"a: [1, 2", std::nullopt},
          {"a: b: c", std::nullopt},
      });
}

TEST(DecodeYaml, NestingStopsAt127LevelsAlsoThroughAliases) {
  const auto nested = [](std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  EXPECT_TRUE(decode_yaml(nested(127)).has_value());
  EXPECT_FALSE(decode_yaml(nested(128)).has_value());
  // An anchored tree of 100 levels fits at the top, not 30 levels further down.
  const std::string anchored = "a: &deep " + nested(100) + "\nb: *deep\n";
  EXPECT_TRUE(decode_yaml(anchored).has_value());
  // The copied tree counts at the place of the alias: one mapping, 30 lists and 100 anchored
  // levels make 131, over the limit of 127, although no part of the text itself nests deeper than
  // 101.
  const std::string lowered =
      "a: &deep " + nested(100) + "\nb: " + std::string(30, '[') + "*deep" + std::string(30, ']');
  EXPECT_FALSE(decode_yaml(lowered).has_value());
}

TEST(InterchangeToValue, TomlModeReadsOnlyWellFormedMarkers) {
  namespace json = platform::json;
  // Builds an object whose single member carries the marker key, the shape that stands for a
  // date-time when the second argument of interchange_to_value is true.
  const auto marker = [](json::Value text) {
    return json::Value(json::Object{{"$__toml_private_datetime", std::move(text)}});
  };
  const json::Value stamp = marker("2024-03-01T10:00:00+01:00");
  // 10:00 at +01:00 is 09:00 UTC, which is 1709283600, and the offset is kept as 60 minutes. With
  // the flag false the same object stays an ordinary record.
  EXPECT_EQ(interchange_to_value(stamp, true), At(1709283600, 0, 60));
  EXPECT_EQ(interchange_to_value(stamp, false),
            R({{"$__toml_private_datetime", T("2024-03-01T10:00:00+01:00")}}));
  // Not markers: a value that is no string, a second member.
  EXPECT_EQ(interchange_to_value(marker(json::Value(1)), true),
            R({{"$__toml_private_datetime", I(1)}}));
  const json::Value two(json::Object{{"$__toml_private_datetime", "1979-05-27"}, {"x", true}});
  EXPECT_EQ(interchange_to_value(two, true),
            R({{"$__toml_private_datetime", T("1979-05-27")}, {"x", B(true)}}));
  // Markers are read wherever they stand.
  const json::Value list(json::Array{marker("07:32:00"), marker("1970-01-02")});
  EXPECT_EQ(interchange_to_value(list, true), L({T("07:32:00"), At(86400, 0, std::nullopt)}));
}

// Each pass wraps the tree so far as the first item of a new list, giving 200000 levels around an
// empty one. Both trees are also destroyed when the test ends, so their destructors meet the same
// depth.
TEST(InterchangeToValue, WalksDeepTreesWithoutRecursion) {
  namespace json = platform::json;
  json::Value tree(json::Array{});
  for (int i = 0; i < 200000; ++i) {
    json::Array items;
    // The moved-from tree is given a new value at the end of the pass, before it is read again.
    items.push_back(std::move(tree));
    items.push_back(json::Value(i));
    tree = json::Value(std::move(items));
  }
  const Value converted = interchange_to_value(tree, false);
  const Value* level = &converted;
  std::size_t depth = 0;
  // Follows the first items down and stops at the innermost list, which is empty; the integers
  // stand second and are never entered.
  while (level->is_list() && !level->as_list().empty()) {
    level = &level->as_list().front();
    ++depth;
  }
  EXPECT_EQ(depth, 200000u);
}

}  // namespace
}  // namespace druvo
