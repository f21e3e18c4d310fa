#include "platform/regex/regex.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::regex::Match;
using platform::regex::MatchError;
using platform::regex::MatchWork;
using platform::regex::Regex;
using platform::regex::Span;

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
    EXPECT_EQ(compiled(c.pattern).search(c.subject).value(), c.found);
  }
}

TEST(Regex, CompileErrorsCarryPcreMessage) {
  auto regex = Regex::compile("(a");
  ASSERT_FALSE(regex);
  EXPECT_EQ(regex.error().message, "missing closing parenthesis");
  EXPECT_EQ(regex.error().offset, 2u);
}

// A search that reaches a bound cannot tell whether the text matches, so it fails rather than
// answering "no match": here "!" is in the text, and only the first alternative explodes.
TEST(Regex, CatastrophicBacktrackingFailsInsteadOfMissing) {
  const std::string subject = std::string(40, 'a') + "!";
  for (std::string_view pattern : {"^(a+)+$", "^(a|a)*$"}) {
    SCOPED_TRACE(pattern);
    auto searched = compiled(pattern).search(subject);
    EXPECT_FALSE(searched);
    if (searched) continue;
    EXPECT_EQ(searched.error().limit, MatchError::Limit::Match);
  }
  const Regex regex = compiled("(?:^(a|a)*$)|!");
  auto searched = regex.search(subject);
  ASSERT_FALSE(searched);
  EXPECT_EQ(searched.error().describe(), "the match limit of 5000000 steps");
  EXPECT_FALSE(regex.find(subject));
  EXPECT_FALSE(regex.find_all(subject));
  EXPECT_FALSE(regex.replace(subject, "X", false));
  // Short enough to decide: the same pattern answers.
  EXPECT_EQ(compiled("(?:^(a|a)*$)|!").replace("aaaa!", "X", true).value(), "aaaaX");
}

// Patterns that outgrow the JIT's small stack still answer, as the interpreter would.
TEST(Regex, DeepRepetitionOutgrowsTheJitStackAndStillAnswers) {
  for (std::size_t length : {1'000u, 100'000u, 400'000u}) {
    SCOPED_TRACE(length);
    const std::string subject = std::string(length, 'a') + "b";
    EXPECT_TRUE(compiled("^(a|b)*$").search(subject).value());
    EXPECT_FALSE(compiled("^(a|b)*c$").search(subject).value());
    auto match = compiled("^(?:(a)|b)*(b)$").find(subject).value();
    EXPECT_TRUE(match);
    if (!match) continue;
    EXPECT_EQ(match->groups[1], (Span{length - 1, length}));
    EXPECT_EQ(match->groups[2], (Span{length, length + 1}));
  }
  // Past every bound the search fails rather than missing.
  auto searched = compiled("^(a|b)*$").search(std::string(4'000'000, 'a'));
  ASSERT_FALSE(searched);
  EXPECT_EQ(searched.error().limit, MatchError::Limit::Heap);
}

TEST(Regex, GroupsNumberedAndNamed) {
  const Regex regex = compiled("(?<year>\\d{4})-(\\d\\d)(x)?");
  EXPECT_EQ(regex.group_count(), 3u);
  EXPECT_EQ(regex.group_number("year"), 1u);
  EXPECT_EQ(regex.group_number("month"), std::nullopt);
  auto match = regex.find("on 2024-03!").value();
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
      {"x*", "axxb", "-", true, "-a--b-"},
      {"(?=b)|b", "abb", "-", true, "a----"},  // before each b an empty match, then the b
      {"",
       "a\xff"
       "b",
       ".", true, ".a.\xff.b."},                   // an ill-formed byte is stepped over whole
      {"\\w|\\(", "\xc3(é", "_", true, "\xc3__"},  // a cut-off sequence matches nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + std::string(c.replacement));
    EXPECT_EQ(compiled(c.pattern).replace(c.subject, c.replacement, c.all).value(), c.result);
  }
}

// Every way through an ill-formed subject: it is searched (its bad bytes match nothing) and a
// start inside a character steps to the next one.
TEST(Regex, IllFormedSubjectsAreSearched) {
  const struct {
    std::string_view pattern;
    std::string_view subject;
    std::size_t begin;
    std::size_t end;
  } cases[] = {
      {"b",
       "a\xff"
       "b",
       2, 3},
      {"b",
       "\xed\xa0\x80"
       "b",
       3, 4},  // a surrogate, written in UTF-8
      {"b",
       "\xc0\xaf"
       "b",
       2, 3},  // an overlong slash
      {"b",
       "\xf4\x90\x80\x80"
       "b",
       4, 5},  // above U+10FFFF
      {".", "\x80é", 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    auto match = compiled(c.pattern).find(c.subject).value();
    EXPECT_TRUE(match);
    if (!match) continue;
    EXPECT_EQ(match->groups[0], (Span{c.begin, c.end}));
  }
  // Well-formed, but the start is inside "é": the search begins after it.
  auto match = compiled(".").find("é!", 1).value();
  ASSERT_TRUE(match);
  EXPECT_EQ(match->groups[0], (Span{2, 3}));
}

// A global search over a long text does work in proportion to the text: the subject is checked
// once, not once per match, and each match costs at most two calls of the matcher.
TEST(Regex, FindAllIsLinear) {
  const struct {
    std::string_view pattern;
    std::string subject;
    std::size_t matches;
  } cases[] = {
      {"x*", std::string(100'000, 'a'), 100'001},  // an empty match at every boundary
      {"", std::string(50'000, 'a') + "é", 50'002},
      {"a|", std::string(100'000, 'a'), 100'001},
      {"b", std::string(100'000, 'a') + "\xff" + "b", 1},  // ill-formed, checked by the engine
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    MatchWork work;
    auto all = compiled(c.pattern).find_all(c.subject, &work).value();
    EXPECT_EQ(all.size(), c.matches);
    EXPECT_LE(work.engine_calls, 2 * c.matches + 2);
    EXPECT_LE(work.checked_bytes, 3 * c.subject.size());
    MatchWork replaced;
    EXPECT_TRUE(compiled(c.pattern).replace(c.subject, "-", true, &replaced));
    EXPECT_EQ(replaced.engine_calls, work.engine_calls);
  }
}

}  // namespace
