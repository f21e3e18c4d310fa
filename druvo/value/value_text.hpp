#pragma once
// The text forms of a value: its display (used wherever a value becomes text) and its JSON text.

#include <string>
#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

// Null is empty; lists join their (flattened) items with ", "; records show their JSON text.
std::string display_value(const Value& value);
void append_display_value(std::string& out, const Value& value);

// One line of JSON with a blank after each comma and colon; instants, durations and quantities
// become strings of their display; non-finite floats are written as NaN, inf and -inf.
std::string value_to_json(const Value& value);
void append_value_json(std::string& out, const Value& value);

// The text in double quotes with JSON escapes (\" \\ \n \r \t, \u00XX for other controls).
std::string quote_text(std::string_view text);
void append_quoted_text(std::string& out, std::string_view text);

}  // namespace druvo
