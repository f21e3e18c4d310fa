#pragma once
// The time pipeline functions: instants, their calendar fields and text forms, and durations.
// Calendar fields are those of the UTC day; the offset of an instant only matters to
// `datetime` and `strftime`, which keep it.

#include <optional>
#include <string_view>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

inline constexpr std::string_view kDefaultTimePattern = "%Y-%m-%dT%H:%M:%S";

// True for the names this family handles (aliases included).
bool is_time_function(std::string_view name);

// The function named `name` (one that is_time_function accepts) applied to the input;
// `pattern` is the text argument of strptime and strftime, absent for the default.
Value apply_time_function(std::string_view name, const Value& input,
                          std::optional<std::string_view> pattern, UnitResolver resolve);

}  // namespace druvo
