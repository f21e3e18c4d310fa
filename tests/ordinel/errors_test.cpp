/*
 * Pins the exact debug text of tailoring and collator errors. Each case pairs an error value with
 * the string its rendering function must return, and that string also serves as the trace for a
 * failure. A collator error that wraps a tailoring error must contain the inner rendering
 * unchanged, so a change to the tailoring text shows up in both groups of tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "ordinel/collator/collator_error.hpp"
#include "ordinel/collator/tailoring_error.hpp"

namespace ordinel {
namespace {

using T = TailoringError;
using C = CollatorError;

TEST(TailoringErrorDebug, RendersEveryVariant) {
  struct Case {
    TailoringError error;
    std::string debug;
  };
  // The shape depends on the variant: a bare name when it carries nothing, parentheses for an
  // unnamed value, braces for named fields. Numbers print in decimal, so the anchor 0x0500 appears
  // as 1280.
  const Case cases[] = {
      {{T::Io{"disk gone"}}, R"(Io("disk gone"))"},
      {{T::EmptyBucket{7}}, "EmptyBucket { line: 7 }"},
      {{T::Duplicate{12, U'x', 3}}, "Duplicate { line: 12, entry: 'x', first: 3 }"},
      {{T::UnknownDirective{2, "tier best"}}, R"(UnknownDirective { line: 2, name: "tier best" })"},
      {{T::UnknownReorderGroup{"latn"}}, R"(UnknownReorderGroup { name: "latn" })"},
      {{T::UnsupportedReorderGroup{"Hani"}}, R"(UnsupportedReorderGroup { name: "Hani" })"},
      {{T::UnanchoredInsertion{}}, "UnanchoredInsertion"},
      {{T::PrimaryGapExhausted{127}}, "PrimaryGapExhausted { count: 127 }"},
      {{T::AnchorTooDeep{0}}, "AnchorTooDeep { bucket: 0 }"},
      {{T::SecondaryGapExhausted{0x0500}}, "SecondaryGapExhausted { anchor: 1280 }"},
      {{T::AmbiguousDigraphs{U'h'}}, "AmbiguousDigraphs { cp: 'h' }"},
      {{T::Malformed{"missing alphabet"}}, R"(Malformed("missing alphabet"))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(debug_tailoring_error(c.error), c.debug);
  }
}

// Texts and code points show the way a debug rendering must: escaped where they would not
// print or would end the quotes.
TEST(TailoringErrorDebug, EscapesQuotesControlsAndMarks) {
  struct Case {
    TailoringError error;
    std::string debug;
  };
  // Only the quote that would end the literal is escaped: a code point escapes the single quote
  // and leaves the double one, and a text does the reverse. An accented letter prints as itself,
  // but a combining mark, a no-break space and a lone surrogate become lower-case hex escapes. An
  // ill-formed byte is shown as U+FFFD.
  const Case cases[] = {
      {{T::Duplicate{1, U'\'', 2}}, R"(Duplicate { line: 1, entry: '\'', first: 2 })"},
      {{T::AmbiguousDigraphs{U'"'}}, R"(AmbiguousDigraphs { cp: '"' })"},
      {{T::AmbiguousDigraphs{U'\u00E9'}}, "AmbiguousDigraphs { cp: '\u00E9' }"},
      {{T::AmbiguousDigraphs{U'\u0301'}}, R"(AmbiguousDigraphs { cp: '\u{301}' })"},
      {{T::AmbiguousDigraphs{U'\0'}}, R"(AmbiguousDigraphs { cp: '\0' })"},
      {{T::AmbiguousDigraphs{0xD800}}, R"(AmbiguousDigraphs { cp: '\u{d800}' })"},
      {{T::Malformed{"say \"hi\"\n\tit's \\ \u00A0"}},
       R"(Malformed("say \"hi\"\n\tit's \\ \u{a0}"))"},
      {{T::Malformed{"\xFF"}}, "Malformed(\"\uFFFD\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(debug_tailoring_error(c.error), c.debug);
  }
}

TEST(CollatorErrorDebug, RendersTuplesAndNamedFields) {
  struct Case {
    CollatorError error;
    std::string debug;
  };
  // Variants that hold just one locale can still differ in shape: UnknownLocale shows it in
  // parentheses, while Unsupported names the field. The tier prints as its bare name, without
  // quotes.
  const Case cases[] = {
      {{C::UnknownLocale{"xx-YY"}}, R"(UnknownLocale("xx-YY"))"},
      {{C::Unsupported{"ja"}}, R"(Unsupported { locale: "ja" })"},
      {{C::ApproximateRequiresOptIn{"af"}}, R"(ApproximateRequiresOptIn { locale: "af" })"},
      {{C::StrictRequiresPerfect{"af", Tier::Approximate}},
       R"(StrictRequiresPerfect { locale: "af", tier: Approximate })"},
      {{C::Tailoring{{T::Duplicate{12, U'x', 3}}}},
       "Tailoring(Duplicate { line: 12, entry: 'x', first: 3 })"},
      {{C::Tailoring{{T::UnanchoredInsertion{}}}}, "Tailoring(UnanchoredInsertion)"},
      {{C::Data{"base table: truncated body"}}, R"(Data("base table: truncated body"))"},
      {{C::Io{"gone"}}, R"(Io("gone"))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(debug_collator_error(c.error), c.debug);
  }
}

}  // namespace
}  // namespace ordinel
