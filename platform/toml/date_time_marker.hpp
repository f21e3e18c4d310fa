#pragma once
// TOML has date and time values that JSON lacks. In the tree that the reader hands back, each
// of them becomes an object with the single member kDateTimeKey whose value is the text of the
// date, time or date-time, written with an upper-case "T" between date and time, the fraction
// of a second without trailing zeros, and "Z" for a zero offset.

#include <string>
#include <string_view>

#include "platform/json/value.hpp"

namespace platform::toml {

inline constexpr std::string_view kDateTimeKey = "$__toml_private_datetime";

json::Value make_date_time_marker(std::string text);

// The text of a date-time marker; null for every other value. A table written in the document
// with that one key as a string looks the same: the key is chosen so that none will.
const std::string* date_time_text(const json::Value& value);

}  // namespace platform::toml
