#pragma once
// YAML text into a query value, for the decode function.

#include <optional>
#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

// A stream of at most one document under the core schema (platform/yaml/parse.hpp), with
// nesting and alias expansion bounded; none for anything the reader refuses.
std::optional<Value> decode_yaml(std::string_view text);

}  // namespace druvo
