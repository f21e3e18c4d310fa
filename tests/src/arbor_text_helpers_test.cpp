// The text helpers behind content and summaries: the lossy reader, lines and words, the HTML
// scanner, summaries and bookmark excerpts, as tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/queries/bookmark_excerpt.hpp"
#include "src/queries/entry_summary.hpp"
#include "src/queries/html_to_text.hpp"
#include "src/queries/lossy_text.hpp"
#include "src/queries/text_lines.hpp"
#include "src/queries/truncate_summary.hpp"

namespace kiv {
namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

// Expected values from Python's bytes.decode("utf-8", "replace").
TEST(LossyText, ReplacesEachMaximalSubpartOnce) {
  const std::vector<TextCase> cases = {
      {"ok", "ok"},
      {"a\xff"
       "b",
       "a\uFFFD"
       "b"},
      {"\xe2\x82", "\uFFFD"},
      {"\xe2\x82x", "\uFFFDx"},
      {"\xf0\x9f\x98", "\uFFFD"},
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xc0\xaf", "\uFFFD\uFFFD"},
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      // Runs of ASCII longer than a machine word before, between and after other sequences.
      {"0123456789abcdef\xff", "0123456789abcdef\uFFFD"},
      {"01234567\xc3\xa9xxxxxxxxx", "01234567\u00e9xxxxxxxxx"},
      {"abcdefg\xe2\x82\xac"
       "abcdefgh\xe2\x82",
       "abcdefg\u20ac"
       "abcdefgh\uFFFD"},
      {"abcdefghabcdefghabcdefgh\xf0\x9f\x98\x80", "abcdefghabcdefghabcdefgh\U0001F600"},
      {"\x80"
       "aaaaaaaaaaaaaaa",
       "\uFFFD"
       "aaaaaaaaaaaaaaa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(lossy_text(c.input), c.expected);
    EXPECT_EQ(lossy_text(std::string(c.input)), c.expected);
  }
}

TEST(TextLines, LinesDropCarriageReturnsOnlyBeforeNewlines) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("a\n"), Lines{"a"});
  EXPECT_EQ(split_lines("a\r\nb\r"), (Lines{"a", "b\r"}));
  EXPECT_EQ(split_lines("\n\nx"), (Lines{"", "", "x"}));
}

TEST(TextLines, WordsAndTrimUseUnicodeWhiteSpace) {
  using Words = std::vector<std::string_view>;
  // U+3000 and U+00A0 separate words; U+200B (not White_Space) does not.
  EXPECT_EQ(split_words(" a\u3000b\u00a0\tc\u200bd "), (Words{"a", "b", "c\u200bd"}));
  EXPECT_EQ(split_words(" \t "), Words{});
  EXPECT_EQ(trim_text("\u2003 x y\u0085\n"), "x y");
  EXPECT_EQ(trim_text("\u3000"), "");
}

TEST(TruncateSummary, CountsCharactersNotBytes) {
  const std::string seventy_two(72, 'x');
  const std::string wide = std::string(71, 'x') + "\u00e9\u00e9";  // 73 characters, 75 bytes
  const std::vector<TextCase> cases = {
      {"  short  ", "short"},
      {seventy_two, seventy_two},
      {std::string(100, 'y'), std::string(72, 'y') + "\u2026"},
      {wide, std::string(71, 'x') + "\u00e9\u2026"},
      {" " + seventy_two + "\n", seventy_two},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(truncate_summary(c.input), c.expected);
  }
}

TEST(MarkupToText, BlockEndsAndBreaksBecomeNewlines) {
  const std::vector<TextCase> cases = {
      {"<p>a &amp;lt; b</p>", "a &lt; b\n"},
      {"x<BR>y<br/>z</Div >w", "x\ny\nz\nw"},
      {"<h1>T</h1>body", "T\nbody"},
      {"<//li>a</span>b",
       "\na"
       "b"},
      {"< /p >a<p />b",
       "\na"
       "b"},  // trimmed before the "/" is looked for
      {"keep <b>bold</b> <unclosed rest", "keep bold "},
      {"a > b", "a > b"},
      {"&lt;&gt;&quot;&#39;&amp;&nbsp;", "<>\"'&&nbsp;"},
      {"&amp;amp;", "&amp;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(markup_to_text(c.input), c.expected);
  }
}

TEST(SummariseText, SkipsFrontMatterAndMarkupWords) {
  const std::string hundred(100, 'q');
  const std::vector<TextCase> cases = {
      {"---\ntitle: x\ndate: y\n---\nBody line\n", "Body line"},
      // No closing "---": the opening line is itself a markup word and is passed over.
      {"---\nfirst real\n", "first real"},
      {"..tag ::cat\nordinary words here", "ordinary words here"},
      {"buy milk ?? soon", "buy milk"},
      {"a -- b !! ?", "a -- b !! ?"},  // one- and two-byte words stay
      {"??x first\nsecond", "second"},
      {"!!mark ..t\n\n::c", "!!mark ..t"},  // only markup: the first non-empty line itself
      {"\n \n", ""},
      {"", ""},
      {"  " + hundred, std::string(72, 'q') + "\u2026"},
      {"---\r\nk: v\r\n --- \r\n\r\n::c\r\nlast\r\n", "last"},
      {"---\nk: v\n---", ""},  // front matter to the end: nothing after it
      {"---", "---"},          // a lone line is no front matter, and only markup
      {"\u3000\n\t::c \u00a0\nwords\u2003", "words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(summarise_text(c.input), c.expected);
  }
}

TEST(ExcerptLines, RunsFromTheMarkerToTheNextListedMarker) {
  const std::vector<std::string> listed = {"intro", "end"};
  struct Case {
    std::string text;
    std::string bookmark;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"l1\nsee !!intro here\nl3\nl4\n!!end\nl6", "intro", "see !!intro here\nl3\nl4\n"},
      {"!!intro\r\na !!other\nb !!end, still\nc\n", "intro",
       "!!intro\na !!other\nb !!end, still\nc\n"},
      {"!!intro,\nx", "intro", "\n"},  // punctuation in the word: not the marker
      {"nothing here", "end", "\n"},
      {"!!end\n!!end\nx\n!!intro", "end", "!!end\n!!end\nx\n"},  // its own marker does not end it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(excerpt_lines(c.text, listed, c.bookmark), c.expected);
  }
}

}  // namespace
}  // namespace kiv
