#pragma once
// The JSON tree that the JSON, YAML and TOML readers deliver, turned into a query value.

#include "druvo/value/value.hpp"
#include "platform/json/value.hpp"

namespace druvo {

// Objects become records in their order and arrays lists; an unsigned integer beyond the signed
// 64-bit range becomes the nearest float. With `toml_mode`, a TOML date-time marker becomes the
// instant that parse_instant reads from its text, or that text when it is no instant (a time of
// day alone); without it the marker is an ordinary record. Trees of any depth are walked with an
// explicit stack.
Value interchange_to_value(const platform::json::Value& node, bool toml_mode);

}  // namespace druvo
