#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/unicode/case_mapping.hpp"
#include "platform/unicode/icu_chunks.hpp"
#include "platform/unicode/normalization.hpp"
#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace {

namespace unicode = platform::unicode;

constexpr char32_t kFffd = unicode::kReplacementCharacter;

struct LossyCase {
  std::string_view bytes;
  std::u32string expected;
  // Offset of the first ill-formed sequence, or npos when the input is valid.
  std::size_t first_error;
};

// Each maximal subpart of an ill-formed sequence is one U+FFFD, as Python's "replace" does.
const std::vector<LossyCase> kLossyCases = {
    {"", U"", std::string_view::npos},
    {"a\u00e9\u20ac\U0001F600", U"a\u00e9\u20ac\U0001F600", std::string_view::npos},
    {std::string_view("a\0b", 3), std::u32string(U"a\0b", 3), std::string_view::npos},
    {"\xF4\x8F\xBF\xBF", U"\U0010FFFF", std::string_view::npos},
    // Truncated sequences: the valid prefix is one subpart.
    {"a\xC3", U"a\uFFFD", 1},
    {"\xE2\x82", {kFffd}, 0},
    {"\xF0\x9F\x98x", U"\uFFFDx", 0},
    {"\xF1\x80\x80\xE1\x80\xC2", {kFffd, kFffd, kFffd}, 0},
    // Overlongs: C0 and C1 never lead; E0 80 is not a valid start of a 3-byte sequence.
    {"\xC0\xAF", {kFffd, kFffd}, 0},
    {"\xE0\x80\xAF", {kFffd, kFffd, kFffd}, 0},
    {"\xF0\x80\x80\xAF", {kFffd, kFffd, kFffd, kFffd}, 0},
    // A surrogate encoded in UTF-8.
    {"x\xED\xA0\x80", {U'x', kFffd, kFffd, kFffd}, 1},
    // Beyond U+10FFFF, and bytes that never occur.
    {"\xF4\x90\x80\x80", {kFffd, kFffd, kFffd, kFffd}, 0},
    {"\xF5\x80", {kFffd, kFffd}, 0},
    {"\xFF\xFEz", U"\uFFFD\uFFFDz", 0},
    // Stray continuation bytes.
    {"\x80\x80", {kFffd, kFffd}, 0},
};

TEST(Utf8, DecodesLossilyByMaximalSubparts) {
  for (const LossyCase& c : kLossyCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(unicode::decode_utf8_lossy(c.bytes), c.expected);
    EXPECT_EQ(unicode::sanitize_utf8(c.bytes), unicode::encode_utf8(c.expected));
    EXPECT_EQ(unicode::is_valid_utf8(c.bytes), c.first_error == std::string_view::npos);
    const auto strict = unicode::decode_utf8(c.bytes);
    if (c.first_error == std::string_view::npos) {
      EXPECT_TRUE(strict.has_value());
      if (!strict.has_value()) continue;
      EXPECT_EQ(*strict, c.expected);
    } else {
      EXPECT_FALSE(strict.has_value());
      if (strict.has_value()) continue;
      EXPECT_EQ(strict.error().offset, c.first_error);
    }
  }
}

TEST(Utf8, ReportsInvalidOffset) {
  EXPECT_EQ(unicode::display_invalid_utf8(unicode::decode_utf8("ok\xFF").error()),
            "invalid utf-8 at byte 2");
}

TEST(Utf8, EncodesScalarValuesAndReplacesTheRest) {
  const struct {
    char32_t code_point;
    std::string_view bytes;
  } cases[] = {
      {U'\0', std::string_view("\0", 1)},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.code_point));
    EXPECT_EQ(unicode::encode_utf8(c.code_point), c.bytes);
  }
}

TEST(Properties, ClassifiesCharacters) {
  using GC = unicode::GeneralCategory;
  const struct {
    char32_t c;
    bool white_space;
    bool alphabetic;
    bool numeric;
    GC category;
    bool grapheme_extend;
  } cases[] = {
      {U' ', true, false, false, GC::Zs, false},
      {U'\t', true, false, false, GC::Cc, false},
      {0x1F, false, false, false, GC::Cc, false},  // unit separator: not White_Space
      {0x85, true, false, false, GC::Cc, false},
      {0xA0, true, false, false, GC::Zs, false},
      {0x1680, true, false, false, GC::Zs, false},
      {0x2028, true, false, false, GC::Zl, false},
      {0x200B, false, false, false, GC::Cf, false},  // zero width space is not White_Space
      {U'a', false, true, false, GC::Ll, false},
      {U'Z', false, true, false, GC::Lu, false},
      {U'7', false, false, true, GC::Nd, false},
      {0x0660, false, false, true, GC::Nd, false},  // Arabic-Indic zero
      {0x2163, false, true, true, GC::Nl, false},   // Roman numeral four
      {0xBD, false, false, true, GC::No, false},    // one half
      {0x4E2D, false, true, false, GC::Lo, false},
      {0x0301, false, false, false, GC::Mn, true},
      {0x200C, false, false, false, GC::Cf, true},  // ZWNJ is Grapheme_Extend
      {0xA9, false, false, false, GC::So, false},
      {0xE000, false, false, false, GC::Co, false},
      {0x0378, false, false, false, GC::Cn, false},
      {0xD800, false, false, false, GC::Cs, false},
      {0x110000, false, false, false, GC::Cn, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(unicode::is_white_space(c.c), c.white_space);
    EXPECT_EQ(unicode::is_alphabetic(c.c), c.alphabetic);
    EXPECT_EQ(unicode::is_numeric_category(c.c), c.numeric);
    EXPECT_EQ(unicode::general_category(c.c), c.category);
    EXPECT_EQ(unicode::is_grapheme_extend(c.c), c.grapheme_extend);
  }
}

TEST(CaseMapping, UsesFullMappingsInTheRootLocale) {
  const struct {
    std::string_view text;
    std::string_view upper;
    std::string_view lower;
  } cases[] = {
      {"Hello, World", "HELLO, WORLD", "hello, world"},
      {"stra\u00dfe", "STRASSE", "stra\u00dfe"},
      {"\ufb03", "FFI", "\ufb03"},
      // Final sigma: only the last sigma of a word lower-cases to the final form.
      {"\u038c\u03a3\u039f\u03a3", "\u038c\u03a3\u039f\u03a3", "\u03cc\u03c3\u03bf\u03c2"},
      {"\u03a3\u0391 \u0391\u03a3.", "\u03a3\u0391 \u0391\u03a3.", "\u03c3\u03b1 \u03b1\u03c2."},
      // Root locale: no Turkish dotless i.
      {"i\u0130", "I\u0130", "ii\u0307"},
      {"\u0390", "\u0399\u0308\u0301", "\u0390"},
      {"a\xFF", "A\uFFFD", "a\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(unicode::to_upper(c.text), c.upper);
    EXPECT_EQ(unicode::to_lower(c.text), c.lower);
  }
}

TEST(Normalization, ComposesToNfc) {
  const struct {
    std::string_view text;
    std::string_view nfc;
  } cases[] = {
      {"", ""},
      {"plain.md", "plain.md"},
      {"e\u0301", "\u00e9"},
      {"caf\u00e9", "caf\u00e9"},
      // Canonical reordering of marks, and a singleton decomposition (Angstrom sign).
      {"a\u0323\u0302", "\u1ead"},
      {"\u212b", "\u00c5"},
      {"\xC3", "\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(unicode::to_nfc(c.text), c.nfc);
    EXPECT_EQ(unicode::is_nfc(c.text), c.text == c.nfc);
  }
}

// Long texts reach ICU in pieces; cuts must fall where the predicate allows, or on a code point
// boundary when a whole window has none.
TEST(IcuPieces, CutsOnlyWhereAllowed) {
  const auto after_space = [](std::string_view text, std::size_t pos) {
    return text[pos - 1] == ' ';
  };
  using Pieces = std::vector<std::string_view>;
  EXPECT_EQ(unicode::detail::split_for_icu("ab cd ef", 4, after_space),
            (Pieces{"ab ", "cd ", "ef"}));
  EXPECT_EQ(unicode::detail::split_for_icu("abc", 4, after_space), (Pieces{"abc"}));
  // No space: cut before the 3-byte sequence rather than inside it.
  EXPECT_EQ(unicode::detail::split_for_icu("ab\u20acd", 4, after_space), (Pieces{"ab", "\u20acd"}));
}

}  // namespace
