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

// A name token written without quotes.
bool is_unquoted_name(const Token* token);

// A fragment or macro parameter name that "$" already introduces in an operand ("$_", "$ord",
// "$.x", "$*1"), or that an operand reads before it looks at parameters ("$-" the arrived edge,
// "$1" a capture), so a parameter of that name would never receive its argument.
bool collides_with_scope_operand(std::string_view name);

}  // namespace druvo
