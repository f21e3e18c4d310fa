/*
 * Checks the scalar functions that encode text, decode it by a format name and replace pattern
 * matches. Each table row goes to apply_scalar_function by name, with its arguments and one input
 * value, and must yield one expected value. Undecodable input and unknown formats are expected to
 * give null, while a pattern that does not compile hands the input back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/stdlib/scalar_function.hpp"
#include "stdlib_test_support.hpp"

namespace druvo {
namespace {

using namespace stdlib_test;

struct EncodingCase {
  const char* name;
  Value input;
  std::vector<StageArg> args;
  Value expected;
};

// The trace names the function and its input, since these rows carry no label of their own.
void run_cases(const std::vector<EncodingCase>& cases) {
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + describe(c.input));
    EXPECT_SAME_VALUES(apply_scalar_function(c.name, c.args, c.input, units), {c.expected});
  }
}

// Input that is not text is encoded through its display text: the list of 1 and 2 becomes the four
// bytes of "1, 2". The tilde rows reach the symbol where the alphabets differ, + in base64 and -
// in base64url, which also drops the padding. Both base32 forms split "hi" into 13, 1, 20, 16.
TEST(EncodingFunctions, EncodeTheBytesOfTheDisplayText) {
  run_cases({
      {"sha256",
       Value::null(),
       {},
       txt("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")},
      {"base64", txt("hi"), {}, txt("aGk=")},
      {"base64", list({num(1), num(2)}), {}, txt("MSwgMg==")},
      {"base64", txt("~~~"), {}, txt("fn5+")},
      {"base64url", txt("~~~~"), {}, txt("fn5-fg")},
      {"base32", txt("hi"), {}, txt("NBUQ====")},
      {"crockford32", txt("hi"), {}, txt("D1MG")},
      {"hex", txt("hé"), {}, txt("68c3a9")},
      {"hex", txt(""), {}, txt("")},
  });
}

// Hex may contain spaces and base64 may lack its padding. Format names are case-sensitive, so
// "HEX" gives null, as a missing name does. In the XML row the root element does not appear in the
// record.
TEST(EncodingFunctions, DecodeByFormatName) {
  run_cases({
      {"decode", txt("68 69"), {lit("hex")}, txt("hi")},
      {"dec", txt("aGk"), {lit("base64")}, txt("hi")},
      {"decode", txt("/w=="), {lit("base64")}, Value::null()},  // 0xFF is not UTF-8
      {"decode", txt("zz"), {lit("hex")}, Value::null()},
      {"decode",
       txt("{\"a\": [1, 2.5]}"),
       {lit("json")},
       Value::record({RecordEntry{"a", list({num(1), flt(2.5)})}})},
      {"decode", txt("{\"a\": "), {lit("json")}, Value::null()},
      {"decode", txt("a: 1"), {lit("yaml")}, Value::record({RecordEntry{"a", num(1)}})},
      {"decode", txt("a = 'x'"), {lit("toml")}, Value::record({RecordEntry{"a", txt("x")}})},
      {"decode", txt("<r><a>1</a></r>"), {lit("xml")}, Value::record({RecordEntry{"a", txt("1")}})},
      {"decode", txt("6869"), {lit("HEX")}, Value::null()},
      {"decode", txt("6869"), {}, Value::null()},
  });
}

struct SubstitutionCase {
  const char* label;
  Value input;
  const char* pattern;
  const char* replacement;
  const char* flags;
  Value expected;
};

// A match attempt that finds nothing still turns 5 into the text "5"; only a pattern that fails to
// compile keeps the number. With "x*" on "abc" there are four empty matches, one before each
// letter and one at the end.
TEST(Substitution, ReplacesMatchesWithGroupReferences) {
  const SubstitutionCase cases[] = {
      {"first match only", txt("aaa"), "a", "b", "", txt("baa")},
      {"global", txt("aaa"), "a", "b", "g", txt("bbb")},
      {"ignoring case", txt("AaA"), "a", "b", "ig", txt("bbb")},
      {"unknown flags ignored", txt("aaa"), "a", "b", "xq", txt("baa")},
      {"numbered groups", txt("me@host"), "(\\w+)@(\\w+)", "$2 at $1", "", txt("host at me")},
      {"named groups", txt("me@host"), "(?<user>\\w+)@(?<host>\\w+)", "${host}:$user", "",
       txt("host:me")},
      {"a letter after a number names another group", txt("x"), "(x)", "$1a", "", txt("")},
      {"braces delimit the number", txt("x"), "(x)", "${1}a", "", txt("xa")},
      {"two dollars insert one", txt("x"), "x", "$$1", "", txt("$1")},
      {"lone dollar is literal", txt("x"), "x", "$ $", "", txt("$ $")},
      {"group that did not take part", txt("a"), "(a)|(b)", "[$2$1]", "", txt("[a]")},
      {"empty matches advance", txt("abc"), "x*", "-", "g", txt("-a-b-c-")},
      {"no match gives the display text", num(5), "x", "y", "", txt("5")},
      {"unicode case folding", txt("ÄÖ"), "ä", "a", "i", txt("aÖ")},
      {"does not compile: input unchanged", num(5), "(", "y", "g", num(5)},
  };
  for (const SubstitutionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // All three arguments are passed even when empty, so absent ones need the separate test below.
    const std::vector<StageArg> args = {lit(c.pattern), lit(c.replacement), lit(c.flags)};
    EXPECT_SAME_VALUES(apply_scalar_function("s", args, c.input, units), {c.expected});
  }
}

TEST(Substitution, NonTextArgumentsCountAsNotGiven) {
  // Without a pattern the empty expression matches at the start; without flags only once.
  const std::vector<StageArg> args = {expr_arg("a"), lit("b"), lit(7)};
  EXPECT_SAME_VALUES(apply_scalar_function("s", args, txt("aaa"), units), {txt("baaa")});
  // The number is no replacement text, so the first "a" is replaced by nothing and two remain.
  const std::vector<StageArg> no_replacement = {lit("a"), lit(1)};
  EXPECT_SAME_VALUES(apply_scalar_function("s", no_replacement, txt("aaa"), units), {txt("aa")});
}

}  // namespace
}  // namespace druvo
