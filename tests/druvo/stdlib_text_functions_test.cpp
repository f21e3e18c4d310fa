/*
 * Checks the per-item functions that work on text, plus json and default, through tables of
 * labelled cases. Unlike a plain one-to-one mapping, a function here may give no value, one or
 * several for a single input, so run_cases compares whole lists in order. The last test covers
 * names that apply_scalar_function must reject by throwing rather than by returning a failure.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/stdlib/scalar_function.hpp"
#include "stdlib_test_support.hpp"

namespace druvo {
namespace {

using namespace stdlib_test;

struct ScalarCase {
  // Tells apart cases that call the same function; it appears only in the failure trace.
  const char* label;
  const char* name;
  Value input;
  std::vector<StageArg> args;
  // The full output in order. An empty list means that the item disappears, which is not the same
  // as one null or one empty text.
  std::vector<Value> expected;
};

void run_cases(const std::vector<ScalarCase>& cases) {
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.name + " of " + describe(c.input));
    EXPECT_SAME_VALUES(apply_scalar_function(c.name, c.args, c.input, units), c.expected);
  }
}

// Null counts as empty text, so upper gives "" and chars gives 0. Lengths are in code points:
// "héllo" is 5 although its UTF-8 form has 6 bytes. Case mapping may change the length, as one
// sharp s becomes two letters.
TEST(TextFunctions, WorkOnTheDisplayTextOfAnyValue) {
  run_cases({
      {"null shows empty", "upper", Value::null(), {}, {txt("")}},
      {"list shows joined", "upper", list({txt("a"), txt("b")}), {}, {txt("A, B")}},
      {"number", "upper", flt(1.5), {}, {txt("1.5")}},
      {"sharp s grows", "upper", txt("straße"), {}, {txt("STRASSE")}},
      {"final sigma", "lower", txt("ΟΔΟΣ ΟΔΟΣ"), {}, {txt("οδος οδος")}},
      {"unicode white space", "trim", txt("\u00a0 x y\u3000\n"), {}, {txt("x y")}},
      {"code points, not bytes", "chars", txt("héllo"), {}, {num(5)}},
      {"chars of null", "chars", Value::null(), {}, {num(0)}},
      {"wc of null", "wc", Value::null(), {}, {num(0)}},
      {"wc over unicode blanks", "wc", txt(" a  b\u2003c "), {}, {num(3)}},
  });
}

// For null, words and lines give nothing, but split gives one empty text. Separators match from
// the left without overlap: in "a--b---c" the second match takes the first two of the three dashes
// and leaves "-c". An empty separator also matches before the first and after the last code point,
// so "abc" yields five pieces. An argument that is not a text literal leaves the default comma in
// force.
TEST(TextFunctions, SplittingFunctionsGiveOneValuePerPiece) {
  run_cases({
      {"words of null remove the item", "words", Value::null(), {}, {}},
      {"words", "words", txt(" a\tbc\u2003d "), {}, {txt("a"), txt("bc"), txt("d")}},
      {"lines drop CR LF", "lines", txt("x\r\ny\n"), {}, {txt("x"), txt("y")}},
      {"lone CR is kept", "lines", txt("x\ry"), {}, {txt("x\ry")}},
      {"empty line in the middle", "lines", txt("a\n\nb"), {}, {txt("a"), txt(""), txt("b")}},
      {"lines of null", "lines", Value::null(), {}, {}},
      {"split of null", "split", Value::null(), {}, {txt("")}},
      {"default comma keeps empties", "split", txt("a,,b"), {}, {txt("a"), txt(""), txt("b")}},
      {"no occurrence", "split", txt("abc"), {lit(";")}, {txt("abc")}},
      {"longer separator", "split", txt("a--b---c"), {lit("--")}, {txt("a"), txt("b"), txt("-c")}},
      {"empty separator",
       "split",
       txt("abc"),
       {lit("")},
       {txt(""), txt("a"), txt("b"), txt("c"), txt("")}},
      {"empty separator at code points",
       "split",
       txt("é"),
       {lit("")},
       {txt(""), txt("é"), txt("")}},
      {"non-text literal is not given", "split", txt("a,b"), {lit(5)}, {txt("a"), txt("b")}},
      {"expression is not given", "split", txt("a,b;c"), {expr_arg(";")}, {txt("a"), txt("b;c")}},
  });
}

// Only null is replaced by default, so an empty text stays. With an expression as argument there
// is no replacement value, and null remains.
TEST(ValueFunctions, JsonDefaultAndUnknownNames) {
  Value record = Value::record({RecordEntry{"k", list({num(1), txt("x")})}});
  run_cases({
      {"text comes back quoted", "json", txt("a\"b"), {}, {txt("\"a\\\"b\"")}},
      {"record", "json", record, {}, {txt("{\"k\": [1, \"x\"]}")}},
      {"null replaced", "default", Value::null(), {lit(0)}, {num(0)}},
      {"empty text is not null", "default", txt(""), {lit(0)}, {txt("")}},
      {"no literal", "default", Value::null(), {expr_arg("x")}, {Value::null()}},
  });
}

// A name without a per-item function is the caller's fault: it must not come back as its input.
TEST(ValueFunctions, NamesWithoutAnItemFunctionThrow) {
  // "Upper" is in the list because lookup is case-sensitive: "upper" works in the tests above.
  for (std::string_view name : {"Upper", "", "xml", "sh", "rec", "record", "sort", "count"}) {
    // Classes derived from std::logic_error would pass too.
    EXPECT_THROW(apply_scalar_function(name, {}, txt("a"), units), std::logic_error)
        << "name '" << name << "'";
  }
}

}  // namespace
}  // namespace druvo
