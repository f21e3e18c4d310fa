#pragma once
// The YAML 1.2 core schema: which plain scalars are null, booleans, integers and floats.
//
//   null   ~  null  Null  NULL  and the empty scalar
//   bool   true  True  TRUE  false  False  FALSE
//   int    [-+]?[0-9]+   0o[0-7]+   0x[0-9a-fA-F]+
//   float  [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
//          [-+]?(\.inf|\.Inf|\.INF)   \.nan|\.NaN|\.NAN
//
// An integer beyond the 64-bit range becomes the nearest float; a float beyond the double range
// becomes an infinity (or a zero, for a tiny one).

#include <optional>
#include <string_view>

#include "platform/json/value.hpp"

namespace platform::yaml {

enum class CoreType { Null, Bool, Int, Float };

// The value of the scalar under one type of the schema; none when the text is not of that type.
std::optional<json::Value> resolve_as(CoreType type, std::string_view text);

// An untagged plain scalar: the first type that takes it, in the order above, else a string.
json::Value resolve_plain_scalar(std::string_view text);

}  // namespace platform::yaml
