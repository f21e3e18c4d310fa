/*
 * Pins down the compact JSON writer, first alone against exact text, then together with the
 * parser. The round-trip tests send data through parse, write, parse and write again, comparing
 * values after the second parse and text after the second write. Table loops name the current case
 * in the trace, so one failing entry is identified and the others still run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/json/parse.hpp"
#include "platform/json/write_compact.hpp"

namespace {

using platform::json::append_compact;
using platform::json::Array;
using platform::json::display_parse_error;
using platform::json::Object;
using platform::json::parse;
using platform::json::Value;
using platform::json::write_compact;

TEST(JsonWriteCompact, ExactText) {
  struct Case {
    const char* name;
    Value value;
    std::string text;
  };
  // Fifteen letters put the \x01 at index 15, and the sixteen spaces after it put the quote at 32,
  // so escapes fall on the last byte of one sixteen-byte block and the first of another. The
  // string of control characters is given its length because it ends in a NUL, which a plain C
  // string would lose. Infinity and NaN have no JSON spelling and become null.
  const Case cases[] = {
      {"members in stored order", Object{{"b", 1}, {"a", Array{true, nullptr, false}}},
       R"({"b":1,"a":[true,null,false]})"},
      {"empty containers", Array{Array{}, Object{}, Array{Object{}}}, "[[],{},[{}]]"},
      {"negative integer", -2, "-2"},
      {"signed zero", Value::from_signed(0), "0"},
      {"int64 min", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {"uint64 max", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {"short escapes", "\"\\\b\f\n\r\t", R"("\"\\\b\f\n\r\t")"},
      {"other controls in lower-case hex", std::string("\x01\x0b\x1f\0", 4),
       R"("\u0001\u000b\u001f\u0000")"},
      {"slash, DEL and non-ASCII as they are", "/\x7f\u00e9\U0001F600",
       "\"/\x7f\u00e9\U0001F600\""},
      {"escapes past the first sixteen bytes",
       std::string(15, 'a') + "\x01" + std::string(16, ' ') + "\"\u00e9\x7f" +
           std::string(13, 'b') + "\x1f\\",
       "\"" + std::string(15, 'a') + "\\u0001" + std::string(16, ' ') + "\\\"\u00e9\x7f" +
           std::string(13, 'b') + "\\u001f\\\\\""},
      {"escaped keys", Object{{"a\"\x01", "v"}}, R"({"a\"\u0001":"v"})"},
      {"float", 2.5, "2.5"},
      {"float with shortest digits", 0.1, "0.1"},
      {"integral float stays a float", 1.0, "1.0"},
      {"negative zero float", -0.0, "-0.0"},
      {"large float", 1e21, "1e+21"},
      {"tiny float", 5e-324, "5e-324"},
      {"infinity", std::numeric_limits<double>::infinity(), "null"},
      {"nan", std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_compact(c.value), c.text);
  }
}

TEST(JsonWriteCompact, AppendsToExistingText) {
  std::string out = "body=";
  append_compact(out, Value(Object{{"k", Array{1, "x"}}}));
  EXPECT_EQ(out, R"(body={"k":[1,"x"]})");
}

// Compact text reads back to the same value and is written again byte for byte.
TEST(JsonWriteCompact, RoundTrips) {
  const char* texts[] = {
      R"({"b":1,"a":[true,null,2.5],"c":{"d":[],"e":{}}})",
      R"(["\u0001\u001f","\"\\\b\f\n\r\t","/\u0000"])",
      "[\"caf\u00e9 \u65e5\u672c \U0001F600\"]",
      "[0,-0,-1,18446744073709551615,-9223372036854775808]",
      "[1.0,-0.0,0.1,1e+21,1.7976931348623157e+308,5e-324,18446744073709552000.0]",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto value = parse(text);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // successful result.
    EXPECT_TRUE(value) << display_parse_error(value.error());
    // Skips just this text; dereferencing a failed result would be invalid.
    if (!value) continue;
    const std::string written = write_compact(*value);
    auto again = parse(written);
    EXPECT_TRUE(again) << display_parse_error(again.error());
    if (!again) continue;
    EXPECT_EQ(*again, *value);
    EXPECT_EQ(write_compact(*again), written);
  }
  // Texts already in compact form come back unchanged, escapes normalised.
  EXPECT_EQ(write_compact(*parse(R"({"b":1,"a":[true,null]})")), R"({"b":1,"a":[true,null]})");
  EXPECT_EQ(write_compact(*parse(R"(["\/\u00E9\u0041\u000A"])")), "[\"/\u00e9A\\n\"]");
  EXPECT_EQ(write_compact(*parse(" { \"k\" : [ 1 , 2 ] } ")), R"({"k":[1,2]})");
}

TEST(JsonWriteCompact, FloatKindSurvivesRoundTrip) {
  // A writer that printed 1.0 as "1" would get an integer back. The last number is 2^64, one past
  // the largest uint64.
  for (double number : {1.0, -0.0, 100.0, 1e21, 18446744073709551616.0}) {
    SCOPED_TRACE(number);
    auto back = parse(write_compact(Value(number)));
    EXPECT_TRUE(back);
    if (!back) continue;
    EXPECT_TRUE(back->is_float());
    EXPECT_EQ(back->as_float(), number);
    // The equality above cannot tell -0.0 from 0.0, so the sign is compared separately.
    EXPECT_EQ(std::signbit(back->as_float()), std::signbit(number));
  }
}

}  // namespace
