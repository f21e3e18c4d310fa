#pragma once
// TOML text into a query value, for the decode function.

#include <optional>
#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

// A TOML 1.0 document, so a record in the order of the text; offset and local date-times and
// dates become instants, times of day their text. None for anything the reader refuses.
std::optional<Value> decode_toml(std::string_view text);

}  // namespace druvo
