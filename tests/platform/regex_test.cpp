#include "platform/regex/regex.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::regex::Regex;

Regex compiled(std::string_view pattern) {
  auto regex = Regex::compile(pattern);
  EXPECT_TRUE(regex.has_value()) << pattern;
  return std::move(*regex);
}

TEST(Regex, SearchIsUnanchoredAndUnicodeAware) {
  const struct {
    std::string_view pattern;
    std::string_view subject;
    bool found;
  } cases[] = {
      {"2", "123", true},
      {"^b", "abc", false},
      {"ar", "bar", true},
      {"(?i)BAR", "foobar", true},
      {"(?x) b a r  # spaced", "bar", true},
      {"^.$", "é", true},         // one character, two bytes
      {"^\\w+$", "naïve", true},  // UCP: \w knows letters beyond ASCII
      {"^\\d$", "\u0663", true},  // Arabic-Indic three
      {"x", "\xff\xfex", true},   // ill-formed UTF-8 in the subject is searched, not refused
      {"", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + std::string(c.subject));
    EXPECT_EQ(compiled(c.pattern).search(c.subject), c.found);
  }
}

TEST(Regex, CompileErrorsCarryPcreMessage) {
  auto regex = Regex::compile("(a");
  ASSERT_FALSE(regex);
  EXPECT_EQ(regex.error().message, "missing closing parenthesis");
  EXPECT_EQ(regex.error().offset, 2u);
}

TEST(Regex, CatastrophicBacktrackingEndsAsNoMatch) {
  const std::string subject = std::string(40, 'a') + "!";
  EXPECT_FALSE(compiled("^(a+)+$").search(subject));
  EXPECT_FALSE(compiled("^(a|a)*$").search(subject));
}

TEST(Regex, GroupsNumberedAndNamed) {
  const Regex regex = compiled("(?<year>\\d{4})-(\\d\\d)(x)?");
  EXPECT_EQ(regex.group_count(), 3u);
  EXPECT_EQ(regex.group_number("year"), 1u);
  EXPECT_EQ(regex.group_number("month"), std::nullopt);
  auto match = regex.find("on 2024-03!");
  ASSERT_TRUE(match);
  ASSERT_EQ(match->groups.size(), 4u);
  EXPECT_EQ(match->groups[0], (platform::regex::Span{3, 10}));
  EXPECT_EQ(match->groups[2], (platform::regex::Span{8, 10}));
  EXPECT_FALSE(match->groups[3].has_value());
}

TEST(Regex, Replace) {
  const struct {
    std::string_view pattern;
    std::string_view subject;
    std::string_view replacement;
    bool all;
    std::string_view result;
  } cases[] = {
      {"a", "banana", "o", false, "bonana"},
      {"a", "banana", "o", true, "bonono"},
      {"x", "banana", "o", true, "banana"},
      {"(\\w+)@(\\w+)", "me@host", "$2 at $1", true, "host at me"},
      {"(?<user>\\w+)@", "me@host", "${user}:", true, "me:host"},
      {"(a)", "a", "$1b|${1}b", true, "|ab"},  // "$1b" names a group "1b", which is unset
      {"a", "a", "$$1", true, "$1"},
      {"a", "a", "$", true, "$"},
      {"a", "a", "${", true, "${"},
      {"(a)|(b)", "b", "[$1]", true, "[]"},
      {"a*", "baaac", "-", true, "-b--c-"},
      {"", "né", ".", true, ".n.é."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + std::string(c.replacement));
    EXPECT_EQ(compiled(c.pattern).replace(c.subject, c.replacement, c.all), c.result);
  }
}

}  // namespace
