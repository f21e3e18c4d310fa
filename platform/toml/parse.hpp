#pragma once
// The TOML 1.0 reader (over toml++) shared by the configuration loader and the query decoder.
//
// A document becomes a JSON object tree: tables become objects whose members stand in the
// order in which their keys first appear in the text, arrays become arrays, integers keep their
// kind (`Kind::Signed` when negative, else `Kind::Unsigned`), floats (inf and nan included)
// become floats, and dates, times and date-times become the markers of date_time_marker.hpp.

#include <cstddef>
#include <expected>
#include <string_view>

#include "platform/json/value.hpp"
#include "platform/toml/parse_error.hpp"

namespace platform::toml {

// Tables and arrays may nest this deep, the document's table counting as the first level.
inline constexpr std::size_t kMaxNesting = 127;

std::expected<json::Value, ParseError> parse(std::string_view text);

}  // namespace platform::toml
