#pragma once
// The compact JSON writer: no whitespace at all, members in stored order. This is the body text
// kept in the index, so its output must stay byte for byte stable.

#include <string>

#include "platform/json/value.hpp"

namespace platform::json {

// Strings escape only the quote, the backslash and the characters below U+0020 (the five with a
// short form as \b \f \n \r \t, the rest as \u00xx in lower case); everything else, "/" and
// non-ASCII included, is written as its UTF-8 bytes. Integers are plain decimal. Floats take the
// shortest text that reads back to the same double, with ".0" added when that text would read
// back as an integer; infinities and NaN, which no JSON text yields, are written as null.
std::string write_compact(const Value& value);
void append_compact(std::string& out, const Value& value);

}  // namespace platform::json
