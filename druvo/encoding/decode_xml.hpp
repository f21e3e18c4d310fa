#pragma once
// XML text into a query value, for the decode function.
//
// An element with neither attributes nor child elements is its text, untrimmed; any other is a
// record of its attributes ("@" and the name) and children (repeated names gathered into a
// list), with "#text" last when its text holds more than white space. The result is the root
// element's value, without the root's name, or null for a text without elements.

#include <cstddef>
#include <optional>
#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

// Elements may nest this deep; one more level fails the decode.
inline constexpr std::size_t kMaxXmlNesting = 127;

// None for a syntax error, an unknown entity or a character reference to no character in text,
// invalid UTF-8 in text, an element left open, more than one root element and anything but
// white space outside the root.
std::optional<Value> decode_xml(std::string_view text);

}  // namespace druvo
