#pragma once
// JSON text into a query value, for the decode function.

#include <optional>
#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

// One JSON value, at most 127 arrays and objects deep, followed by nothing but white space;
// none for anything else.
std::optional<Value> decode_json(std::string_view text);

}  // namespace druvo
