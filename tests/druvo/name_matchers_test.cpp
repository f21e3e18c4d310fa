/*
 * Checks how names, values and traits are matched: regex tests on values, the cache of compiled
 * patterns, globs, name matchers and trait clauses. The larger tests are tables whose rows run
 * under SCOPED_TRACE, so a failure names the row that caused it. Regex rows run with and without a
 * cache, and glob rows run both directly and through a matcher, so the two routes have to agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "druvo/exec/glob_matches.hpp"
#include "druvo/exec/name_matches.hpp"
#include "druvo/exec/regex_test.hpp"
#include "druvo/exec/trait_clause_holds.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

// A null on either side counts as no match, so "=~" gives false and "!~" gives true. A pattern
// that does not compile gives false for both signs. Other values are searched as text, which is
// why the integer 123 matches "2".
TEST(RegexTest, SearchesTheDisplayTextOfValues) {
  struct Case {
    Value subject;
    Value pattern;
    // True stands for "=~", false for "!~".
    bool positive;
    bool result;
  };
  const Case cases[] = {
      {Value::null(), Value::text("a"), true, false},
      {Value::null(), Value::text("a"), false, true},
      {Value::text("a"), Value::null(), false, true},
      {Value::null(), Value::text("("), false, true},  // null wins over a bad pattern
      {Value::text("a(b"), Value::text("("), true, false},
      {Value::text("a(b"), Value::text("("), false, false},
      {Value::integer(123), Value::text("2"), true, true},
      {Value::text("x"), Value::integer(2), true, false},
      {Value::text("abc"), Value::text("^b"), true, false},
      {Value::text("abc"), Value::text("^b"), false, true},
      {Value::text("abc"), Value::text("b"), false, false},
      {Value::text("ABC"), Value::text("abc"), true, false},
      {Value::text("ABC"), Value::text("(?i)abc"), true, true},
      {Value::text("\u00e9"), Value::text("^.$"), true, true},  // one character, two bytes
      {Value::boolean(true), Value::text("^true$"), true, true},
  };
  // Shared by all rows, so a pattern such as "^b" comes up again after the cache has seen it and
  // must still give the uncached answer.
  RegexCache cache;
  for (const Case& c : cases) {
    SCOPED_TRACE(display_value(c.subject) + " / " + display_value(c.pattern));
    EXPECT_EQ(regex_test(c.subject, c.pattern, c.positive), c.result);
    EXPECT_EQ(regex_test(c.subject, c.pattern, c.positive, &cache), c.result);
  }
}

// Exponential backtracking reaches the engine's limits: neither "=~" nor "!~" can be answered,
// so the evaluation the cache belongs to fails, naming the pattern and the limit, and later
// tests do not search again.
TEST(RegexTest, SearchTheEngineGivesUpOnFailsTheEvaluation) {
  const Value subject = Value::text(std::string(28, 'a') + "!");
  // Each "a" can match in two ways, so the first branch has 2^28, about 268 million, ways through
  // the 28 letters, and all fail at "$" because of the "!". The second branch would match that
  // "!", so the false expected for "=~" is not a real answer; the recorded failure says so.
  const Value pattern = Value::text("(?:^(a|a)*$)|!");
  for (bool positive : {true, false}) {
    SCOPED_TRACE(positive ? "=~" : "!~");
    EvalFailure failure;
    // Both are made anew for each sign, since a failed cache stays failed and would spoil the
    // second round.
    RegexCache cache(&failure);
    EXPECT_FALSE(regex_test(subject, pattern, positive, &cache));
    EXPECT_TRUE(failure.failed());
    // The error is dereferenced below, so the round stops here if none was recorded.
    if (!failure.failed()) continue;
    EXPECT_EQ(display_query_error(*failure.error()),
              "evaluation error: regex '(?:^(a|a)*$)|!' reached the match limit of 5000000 steps "
              "before it could tell whether it matches");
    EXPECT_TRUE(cache.failed());
    // The second branch matches this subject at once, so false shows that the failed cache answers
    // without searching.
    EXPECT_FALSE(regex_test(Value::text("!"), pattern, true, &cache));
  }
}

TEST(RegexCache, CompilesEachPatternOnce) {
  RegexCache cache;
  const platform::regex::Regex* first = cache.find_or_compile("a+");
  ASSERT_NE(first, nullptr);
  // Another pattern is added in between, so the pointer got for "a+" must stay the same as the
  // cache grows.
  cache.find_or_compile("b");
  EXPECT_EQ(cache.find_or_compile("a+"), first);
  // A pattern that does not compile yields null, on the repeated lookup as well.
  EXPECT_EQ(cache.find_or_compile("("), nullptr);
  EXPECT_EQ(cache.find_or_compile("("), nullptr);
}

// A star may stand for nothing, but one character can't serve two parts: "a*a" rejects "a". In
// "*aab" against "aaab" the star must first try the empty run, fail at the third letter, then take
// one "a". "?" and "[" are ordinary characters, and case counts.
TEST(GlobMatches, StarStandsForAnyRunOverTheWholeName) {
  struct Case {
    const char* glob;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"b*", "bar", true},
      {"a*", "bar", false},
      {"*", "", true},
      {"**", "x", true},
      {"*.md", "notes.md", true},
      {"*.md", "notes.md.bak", false},
      {"*.md", ".md", true},
      {"a*a", "a", false},
      {"a*a", "aa", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "acb", false},
      {"*ab*ab*", "abab", true},
      {"*ab*ab*", "aba", false},
      {"*aab", "aaab", true},
      {"A*", "abc", false},
      {"?", "a", false},
      {"[a]*", "a", false},
      {"[a]*", "[a]", true},
      {"\u00e9*", "\u00e9t\u00e9", true},
      {"*\u00e9", "caf\u00e9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.glob) + " ~ " + c.name);
    EXPECT_EQ(glob_matches(c.glob, c.name), c.matches);
    EXPECT_EQ(name_matches(NameMatcher::Glob{c.glob}, c.name), c.matches);
  }
}

TEST(NameMatches, EachMatcherKind) {
  // The result of compile is dereferenced unchecked, so these patterns must be valid. The search
  // is not anchored: "ar" is found inside "bar", "^ar" is not.
  NameMatcher regex = NameMatcher::Regex{*platform::regex::Regex::compile("ar")};
  NameMatcher anchored = NameMatcher::Regex{*platform::regex::Regex::compile("^ar")};
  EXPECT_TRUE(name_matches(regex, "bar"));
  EXPECT_FALSE(name_matches(anchored, "bar"));
  EXPECT_TRUE(name_matches(NameMatcher::Name{"bar"}, "bar"));
  EXPECT_FALSE(name_matches(NameMatcher::Name{"bar"}, "Bar"));
  EXPECT_FALSE(name_matches(NameMatcher::Name{"*"}, "bar"));  // an exact name, not a glob
  EXPECT_TRUE(name_matches(NameMatcher::Dot{}, "anything"));
  EXPECT_TRUE(matcher_accepts(NameMatcher::Any{}, ""));
  EXPECT_TRUE(matcher_accepts(regex, "bar"));
  EXPECT_FALSE(matcher_accepts(NameMatcher::Name{"a"}, "b"));
}

// A clause holds as soon as one literal does, so an empty clause never holds. "!x" asks that the
// trait be absent, "*" that there be at least one trait, "!*" that there be none. With "jot" and
// "!frozen", the traits jot and frozen pass through the first literal, while frozen alone fails
// both.
TEST(TraitClauseHolds, OneLiteralDecides) {
  using Texts = std::vector<std::string>;
  struct Case {
    Texts clause;
    Texts traits;
    bool holds;
  };
  const Case cases[] = {
      {{}, {"a"}, false},
      {{}, {}, false},
      {{"!done"}, {}, true},
      {{"!done"}, {"open"}, true},
      {{"!done"}, {"done"}, false},
      {{"*"}, {}, false},
      {{"*"}, {"x"}, true},
      {{"!*"}, {}, true},
      {{"!*"}, {"x"}, false},
      {{"jot", "!frozen"}, {"jot", "frozen"}, true},
      {{"jot", "!frozen"}, {"profile"}, true},
      {{"jot", "!frozen"}, {"frozen"}, false},
      {{"jot"}, {}, false},
      {{"Jot"}, {"jot"}, false},
      {{"jot", "*"}, {"x"}, true},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& literal : c.clause) trace += literal + " ";
    trace += "| ";
    for (const std::string& trait : c.traits) trace += trait + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(trait_clause_holds(c.clause, c.traits), c.holds);
  }
}

}  // namespace
}  // namespace druvo
