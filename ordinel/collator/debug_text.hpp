#pragma once
// Debug forms of texts and code points in the collation errors' debug renderings: texts in
// double quotes, code points in single quotes, with quotes, backslashes, tab, CR, LF and NUL
// escaped and every other character that would not print written as "\u{hex}".

#include <string>
#include <string_view>

namespace ordinel {

// Ill-formed UTF-8 shows as U+FFFD.
void append_debug_string(std::string& out, std::string_view utf8);
// A value that is not a Unicode scalar value shows as "\u{hex}".
void append_debug_char(std::string& out, char32_t c);

}  // namespace ordinel
