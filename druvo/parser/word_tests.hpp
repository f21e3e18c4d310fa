#pragma once
// Small tests on words and tokens that several parts of the parser share.

#include <string_view>

#include "druvo/lexer/token.hpp"

namespace druvo {

// The first character is an ASCII letter, "_" or a Unicode alphabetic character, and there is
// no "/" anywhere: a name a mark anchor may carry.
bool is_word_name(std::string_view text);
// Every character is Unicode alphanumeric or "_" (true for the empty text): a function name.
bool is_word(std::string_view text);
// Every character is an ASCII digit (true for the empty text).
bool is_all_digits(std::string_view text);
// "?", or an unquoted name "idiv", "div", "mod", "*", "+" or "-": a token that turns what was
// read as navigation into arithmetic.
bool is_operator_word(const Token& token);
// The stage names that need "@|": "shift", "window", "ungroup".
bool is_mode_stage_name(std::string_view text);
// A first part of 2 to 8 ASCII letters, then any number of "-" and parts of 1 to 8 ASCII letters
// or digits; no part may be empty.
bool is_locale_tag(std::string_view text);

}  // namespace druvo
