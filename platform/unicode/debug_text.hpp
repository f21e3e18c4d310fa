#pragma once
// Debug texts of strings and characters, as token debug texts, parser messages and the
// collation errors' renderings show them: quoted, with quotes, backslashes, tab, CR, LF and NUL
// escaped, and every other character that is not printable written as "\u{hex}".

#include <string>
#include <string_view>

namespace platform::unicode {

// Not printable: controls, format characters, surrogates, private use, unassigned, line and
// paragraph separators, spaces other than the ASCII blank, grapheme extenders (which would
// otherwise fuse with the quote or the character before them), and non-scalar values.
bool is_debug_printable(char32_t c);

// Between double quotes; ill-formed UTF-8 shows as U+FFFD.
void append_debug_string(std::string& out, std::string_view utf8);
std::string debug_string(std::string_view utf8);

// Between single quotes.
void append_debug_char(std::string& out, char32_t c);
std::string debug_char(char32_t c);

}  // namespace platform::unicode
