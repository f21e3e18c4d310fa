#pragma once
// The character classes of query text. ASCII letters and digits are alphanumeric through the
// Unicode properties as well, so the classes need no separate ASCII rule.

#include "platform/unicode/properties.hpp"

namespace druvo {

inline bool is_query_white_space(char32_t c) {
  return platform::unicode::is_white_space(c);
}

// Alphabetic, or of a numeric general category (Nd, Nl, No).
inline bool is_alphanumeric(char32_t c) {
  return platform::unicode::is_alphabetic(c) || platform::unicode::is_numeric_category(c);
}

inline bool is_name_char(char32_t c) {
  return is_alphanumeric(c) || c == U'*' || c == U'+' || c == U'-' || c == U'.' || c == U'_';
}

inline bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

}  // namespace druvo
