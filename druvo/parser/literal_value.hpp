#pragma once
// The value of a name token in operand position: a quoted name is always text; unquoted,
// "true", "false" and "null" are themselves, numbers are integers or floats, and every other
// word is text. An integer too large for 64 bits reads as a float; a float that overflows
// ("1e400") stays text, one that underflows ("1e-400") is 0.

#include "druvo/lexer/token.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

Value literal_value(const Token& name);

}  // namespace druvo
