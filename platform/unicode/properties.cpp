/*
 * Answers property questions from ICU's tables, after turning away values above U+10FFFF.
 * Yes-or-no properties are looked up directly, the numeric test uses a category bit mask, and the
 * full category is translated from ICU's constants into the project's own enum, which keeps ICU's
 * types out of the header. The functions in `detail` are the slow path of the inline ones there,
 * which settle ASCII themselves.
 */
#include "platform/unicode/properties.hpp"

#include <unicode/uchar.h>

namespace platform::unicode {

namespace {

// Runs before each cast to ICU's signed UChar32, where a large value would turn negative.
// Surrogates pass, since they have a category of their own.
bool in_range(char32_t c) {
  return c <= 0x10FFFF;
}

}  // namespace

namespace detail {

bool is_white_space_beyond_ascii(char32_t c) {
  return in_range(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_alphabetic_beyond_ascii(char32_t c) {
  return in_range(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric_category_beyond_ascii(char32_t c) {
  if (!in_range(c)) return false;
  // The mask has the single bit of the character's category set, so one AND tests all three:
  // U+00BD (one half) is No and passes.
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

}  // namespace detail

GeneralCategory general_category(char32_t c) {
  if (!in_range(c)) return GeneralCategory::Cn;
  // The two enums number their members differently (ICU's unassigned is 0, while Cn stands last
  // here), so a plain cast between them would give wrong categories.
  switch (static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)))) {
    case U_UPPERCASE_LETTER:
      return GeneralCategory::Lu;
    case U_LOWERCASE_LETTER:
      return GeneralCategory::Ll;
    case U_TITLECASE_LETTER:
      return GeneralCategory::Lt;
    case U_MODIFIER_LETTER:
      return GeneralCategory::Lm;
    case U_OTHER_LETTER:
      return GeneralCategory::Lo;
    case U_NON_SPACING_MARK:
      return GeneralCategory::Mn;
    case U_COMBINING_SPACING_MARK:
      return GeneralCategory::Mc;
    case U_ENCLOSING_MARK:
      return GeneralCategory::Me;
    case U_DECIMAL_DIGIT_NUMBER:
      return GeneralCategory::Nd;
    case U_LETTER_NUMBER:
      return GeneralCategory::Nl;
    case U_OTHER_NUMBER:
      return GeneralCategory::No;
    case U_CONNECTOR_PUNCTUATION:
      return GeneralCategory::Pc;
    case U_DASH_PUNCTUATION:
      return GeneralCategory::Pd;
    case U_START_PUNCTUATION:
      return GeneralCategory::Ps;
    case U_END_PUNCTUATION:
      return GeneralCategory::Pe;
    case U_INITIAL_PUNCTUATION:
      return GeneralCategory::Pi;
    case U_FINAL_PUNCTUATION:
      return GeneralCategory::Pf;
    case U_OTHER_PUNCTUATION:
      return GeneralCategory::Po;
    case U_MATH_SYMBOL:
      return GeneralCategory::Sm;
    case U_CURRENCY_SYMBOL:
      return GeneralCategory::Sc;
    case U_MODIFIER_SYMBOL:
      return GeneralCategory::Sk;
    case U_OTHER_SYMBOL:
      return GeneralCategory::So;
    case U_SPACE_SEPARATOR:
      return GeneralCategory::Zs;
    case U_LINE_SEPARATOR:
      return GeneralCategory::Zl;
    case U_PARAGRAPH_SEPARATOR:
      return GeneralCategory::Zp;
    case U_CONTROL_CHAR:
      return GeneralCategory::Cc;
    case U_FORMAT_CHAR:
      return GeneralCategory::Cf;
    case U_SURROGATE:
      return GeneralCategory::Cs;
    case U_PRIVATE_USE_CHAR:
      return GeneralCategory::Co;
    // ICU's unassigned category arrives here.
    default:
      return GeneralCategory::Cn;
  }
}

// ASCII is not answered inline for this property, so it goes to ICU too.
bool is_grapheme_extend(char32_t c) {
  return in_range(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND);
}

}  // namespace platform::unicode
