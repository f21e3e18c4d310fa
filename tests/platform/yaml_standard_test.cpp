// The YAML reader against the YAML 1.2 standard: texts whose reading the standard fixes, each
// written here for the fault it shows, with the JSON tree it must give or its refusal.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/json/parse.hpp"
#include "platform/json/value.hpp"
#include "platform/json/write_compact.hpp"
#include "platform/yaml/parse.hpp"

namespace platform::yaml {
namespace {

struct Reads {
  std::string_view text;
  std::string_view json;  // the tree it must give, as JSON
};

void expect_reads(const Reads& c) {
  SCOPED_TRACE(testing::Message() << "YAML text: " << testing::PrintToString(std::string(c.text)));
  const auto expected = json::parse(c.json);
  ASSERT_TRUE(expected) << "bad expectation " << c.json;
  const auto tree = parse(c.text);
  ASSERT_TRUE(tree) << display_parse_error(tree.error());
  EXPECT_EQ(*tree, *expected) << json::write_compact(*tree);
}

void expect_refused(std::string_view text) {
  SCOPED_TRACE(testing::Message() << "YAML text: " << testing::PrintToString(std::string(text)));
  const auto tree = parse(text);
  ASSERT_FALSE(tree) << json::write_compact(*tree);
  EXPECT_FALSE(tree.error().message.empty());
}

// Texts that were read, but into the wrong tree.
TEST(YamlStandard, ReadsValuesAsWritten) {
  const Reads cases[] = {
      // "?" followed by a non-space is the start of a plain scalar, not a key indicator.
      {"{ ?left: right }", R"({"?left": "right"})"},
      {"[?y, ?z]", R"(["?y", "?z"])"},
      // A keep-chomped scalar of one blank line, the text ending without a line break.
      {"k: |+\n    ", R"({"k": "\n"})"},
      {"- >+\n  ", R"(["\n"])"},
      // A last line of more spaces than the indentation is content, and the end of the text
      // ends that line.
      {"text: |\n  abc\n     ", R"({"text": "abc\n   \n"})"},
      {"- |\n x\n  ", R"(["x\n \n"])"},
      // An anchor name runs to the next space, colons included.
      {"k: &a:b:c v", R"({"k": "v"})"},
      {"- &x:y one\n- *x:y\n", R"(["one", "one"])"},
      // A block scalar at indentation 0 keeps its last line break after a more indented line.
      {"--- |\nab\n cd\n", R"("ab\n cd\n")"},
      {"--- >\nab\n cd\n", R"("ab\n cd\n")"},
      // A clipped block scalar whose only line is blank is empty.
      {"- >\n  ", R"([""])"},
      {"k: |\n   \n", R"({"k": ""})"},
  };
  for (const Reads& c : cases) expect_reads(c);
}

// Valid texts that were refused.
TEST(YamlStandard, ReadsValidTexts) {
  const Reads cases[] = {
      // Tabs as separation space: before a flow collection, after "-", ":" and "?", on blank
      // lines, and after the indentation of a continued quoted scalar.
      {"\t[1,\n\t2]", "[1, 2]"},
      {"\t{a: 1}", R"({"a": 1})"},
      {"-\t-7", "[-7]"},
      {"- \tk: v", R"([{"k": "v"}])"},
      {"-\tx", R"(["x"])"},
      {"- \t[a]", R"([["a"]])"},
      {"? k\n:\tv\n", R"({"k": "v"})"},
      {"k: \"v\n  \tw\"", R"({"k": "v w"})"},
      {"k: 1\n\t\nj: 2", R"({"k": 1, "j": 2})"},
      {"- x:\t y\n- - z\n  -\tw\n", R"([{"x": "y"}, ["z", "w"]])"},
      {"? p\n: -\tq\n  -  -\tr\n     - s\n", R"({"p": ["q", ["r", "s"]]})"},
      // An implicit key of a flow mapping may end on one line and meet its ":" on the next.
      {"{\"k\"\n: \"v\"}", R"({"k": "v"})"},
      {"{ 'k'\n  : 1 }", R"({"k": 1})"},
      {"{ k\n: v }", R"({"k": "v"})"},
      {"---\n{ \"k\" # note\n  :v }", R"({"k": "v"})"},
      {"- { one: 1 }\n- { two\n  words: 2 }", R"([{"one": 1}, {"two words": 2}])"},
      // In flow context a plain scalar may start with ":" when a non-space follows.
      {"{n: :n}", R"({"n": ":n"})"},
      {"[:n, ::m]", R"([":n", "::m"])"},
      // Reserved directives are ignored; a YAML 1.3 directive is read as 1.2.
      {"%RESERVED foo bar\n--- 1", "1"},
      {"%YAM 1.1\n--- x", R"("x")"},
      {"%YAML 1.3\n--- [1]", "[1]"},
      // A block scalar that starts on the "---" line may have its lines at column 0.
      {"--- >\nab\ncd\n", R"("ab cd\n")"},
      {"--- >\nab\n# not a comment\ncd\n", R"("ab # not a comment cd\n")"},
      {"--- |\nab\ncd\n", R"("ab\ncd\n")"},
  };
  for (const Reads& c : cases) expect_reads(c);
}

// Invalid texts that were read.
TEST(YamlStandard, RefusesInvalidTexts) {
  const std::string_view cases[] = {
      // A comment needs white space before it.
      "[ x, y, ]#c",
      "{ x: y }#c",
      "[ x,#c\n y ]",
      "k: 'v'#c",
      "k: \"v\"#c",
      "k: >#c\n  v\n",
      // "-" alone is no plain scalar in flow context.
      "- [a, -]",
      "[-]",
      // A tab is no indentation, also not for the continuation of a quoted scalar.
      "k: \"v\n\tw\"",
      "k: 'v\n\tw'",
      // The lines of a flow collection inside a block mapping must be indented.
      "k: [a,\nb]",
      // An implicit key of a flow sequence still lies on one line.
      "[ k\n  : v ]",
  };
  for (std::string_view text : cases) expect_refused(text);
}

}  // namespace
}  // namespace platform::yaml
