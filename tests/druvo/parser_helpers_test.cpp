/*
 * Pins down small predicates on names, tokens and locale tags, the exact texts of shared parser
 * errors, and the value mode left after a pipeline. Cases are mostly literals checked against one
 * expected answer. The field check is the exception: its vector carries state from one call to the
 * next, so the order of those calls matters. The value mode table builds its branches and stages
 * by hand, without running the parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/parser/shared_checks.hpp"
#include "druvo/syntax/value_mode.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "syntax_builders.hpp"

namespace druvo {
namespace {

using namespace druvo::testing;

TEST(WordTests, ClassifyNames) {
  EXPECT_TRUE(is_word_name("name"));
  EXPECT_TRUE(is_word_name("_x"));
  EXPECT_TRUE(is_word_name("\u00e9t\u00e9"));
  // Dash and dot are accepted after the first character, while the ".a" case below shows that a
  // dot cannot lead.
  EXPECT_TRUE(is_word_name("a-b.c"));
  EXPECT_FALSE(is_word_name("9a"));
  EXPECT_FALSE(is_word_name(".a"));
  EXPECT_FALSE(is_word_name("a/b"));
  EXPECT_FALSE(is_word_name(""));

  EXPECT_TRUE(is_word("sort_by"));
  EXPECT_TRUE(is_word("x\u00b2"));  // a numeric character
  // The empty text passes here and in is_all_digits but fails is_word_name, so a caller that needs
  // at least one character must test for that separately.
  EXPECT_TRUE(is_word(""));
  EXPECT_FALSE(is_word("a-b"));
  EXPECT_FALSE(is_word("a b"));

  EXPECT_TRUE(is_all_digits("0123"));
  EXPECT_TRUE(is_all_digits(""));
  EXPECT_FALSE(is_all_digits("12a"));
  EXPECT_FALSE(is_all_digits("\u0663"));  // an Arabic-Indic digit is not ASCII

  for (const char* word : {"shift", "window", "ungroup"}) {
    EXPECT_TRUE(is_mode_stage_name(word)) << word;
  }
  EXPECT_FALSE(is_mode_stage_name("group"));
}

TEST(WordTests, OperatorWordsAreUnquotedNamesOrTheQuestionMark) {
  EXPECT_TRUE(is_operator_word(Token::make(TokenKind::Question)));
  for (const char* word : {"idiv", "div", "mod", "*", "+", "-"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(is_operator_word(Token::make_name(word, false, false)));
    // Only the first flag differs from the line above, and it alone stops the same text from being
    // an operator.
    EXPECT_FALSE(is_operator_word(Token::make_name(word, true, false)));
  }
  EXPECT_FALSE(is_operator_word(Token::make_name("and", false, false)));
  EXPECT_FALSE(is_operator_word(Token::make(TokenKind::Slash)));
}

TEST(WordTests, LocaleTags) {
  // The last tag sits at both length limits: eight characters in the first part and eight in a
  // later one. Nine in either place fails below. Digits are accepted only after the first part.
  for (const char* tag : {"en", "de-DE", "sr-Latn-RS", "zh-Hant-TW-x1", "abcdefgh-12345678"}) {
    EXPECT_TRUE(is_locale_tag(tag)) << tag;
  }
  for (const char* tag :
       {"", "e", "abcdefghi", "en-", "-en", "en--US", "e1-US", "en-123456789", "en_US"}) {
    EXPECT_FALSE(is_locale_tag(tag)) << tag;
  }
}

TEST(SharedChecks, Messages) {
  std::vector<std::string> fields;
  EXPECT_TRUE(declare_field(fields, "rec", "name").has_value());
  EXPECT_TRUE(declare_field(fields, "rec", "size").has_value());
  auto twice = declare_field(fields, "rec", "name");
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error(), QueryError::parse("rec names the field 'name' twice \u2014 name one "
                                             "explicitly: rec(\"other-name\", ...)"));
  // The rejected duplicate leaves the list as it was, with the earlier names in declaration order.
  EXPECT_EQ(fields, (std::vector<std::string>{"name", "size"}));

  // The two flags must agree: the second argument says the macro is data-aware, the third that '!'
  // was written. Each mismatch has its own message.
  EXPECT_TRUE(check_macro_bang("m", true, true).has_value());
  EXPECT_TRUE(check_macro_bang("m", false, false).has_value());
  EXPECT_EQ(check_macro_bang("m", true, false).error(),
            QueryError::parse("macro '&m' is data-aware (its expansion reads the dataset); "
                              "invoke it as '&m!(...)'"));
  EXPECT_EQ(check_macro_bang("m", false, true).error(),
            QueryError::parse("'!' marks data-aware macros; '&m' is pure \u2014 invoke it "
                              "without the '!'"));

  EXPECT_EQ(fragment_body_error("s", QueryError::parse("expected ']' to close a predicate")),
            QueryError::parse("in fragment '&s' body: parse error: expected ']' to close a "
                              "predicate (a pipeline fragment's body starts with its pipe: "
                              "'def &s: | ...')"));
  EXPECT_EQ(bad_substitution("missing )"),
            QueryError::parse("bad substitution pattern: missing )"));
}

TEST(ValueMode, FollowsTheLastStageThatDecides) {
  Branch projected = path({child("a")});
  projected.projection = Projection::Property{"x"};
  const Branch plain = path({child("a")});

  struct Case {
    const char* stages;
    std::vector<Branch> branches;
    std::vector<Stage> pipeline;
    bool expected;
  };
  std::vector<Case> cases;
  cases.push_back({"/a", {plain}, {}, false});
  cases.push_back({"/a || /a::x", {plain, projected}, {}, true});
  cases.push_back({"/a | upper", {plain}, {Stage::Func{"upper", {}}}, true});
  // The upper stage switches the mode to true and the later push switches it back to false. Filter
  // and select, in the cases below, leave the mode of the branches unchanged.
  cases.push_back({"/a | upper | .", {plain}, {Stage::Func{"upper", {}}, Stage::Push{}}, false});
  cases.push_back({"/a::x | [c]", {projected}, {Stage::Filter{}}, true});
  cases.push_back({"/a | @| [1]", {plain}, {Stage::Select{nth(1)}}, false});
  cases.push_back({"/a | /b::x", {plain}, {Stage::Nav{projected}}, true});
  cases.push_back({"/a::x | /b", {projected}, {Stage::Nav{plain}}, false});
  cases.push_back({"/a | .(...)", {plain}, {Stage::Subcontext{}}, false});
  cases.push_back({"/a | $| upper", {plain}, {Stage::Map{Stage(Stage::Func{"upper", {}})}}, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stages);
    EXPECT_EQ(value_mode_after(c.branches, c.pipeline), c.expected);
  }
}

}  // namespace
}  // namespace druvo
