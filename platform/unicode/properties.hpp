#pragma once
// Character properties of the Unicode version that the machine's ICU implements. The ASCII
// cases are answered inline, since lexing asks for every character.

namespace platform::unicode {

// The Unicode general categories.
enum class GeneralCategory : unsigned char {
  Lu,
  Ll,
  Lt,
  Lm,
  Lo,
  Mn,
  Mc,
  Me,
  Nd,
  Nl,
  No,
  Pc,
  Pd,
  Ps,
  Pe,
  Pi,
  Pf,
  Po,
  Sm,
  Sc,
  Sk,
  So,
  Zs,
  Zl,
  Zp,
  Cc,
  Cf,
  Cs,
  Co,
  Cn
};

namespace detail {
bool is_white_space_beyond_ascii(char32_t c);
bool is_alphabetic_beyond_ascii(char32_t c);
bool is_numeric_category_beyond_ascii(char32_t c);
}  // namespace detail

// White_Space.
inline bool is_white_space(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
  return detail::is_white_space_beyond_ascii(c);
}

// Alphabetic.
inline bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return detail::is_alphabetic_beyond_ascii(c);
}

// General category Nd, Nl or No.
inline bool is_numeric_category(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  return detail::is_numeric_category_beyond_ascii(c);
}

// Values above U+10FFFF are unassigned (Cn).
GeneralCategory general_category(char32_t c);

// Grapheme_Extend.
bool is_grapheme_extend(char32_t c);

}  // namespace platform::unicode
