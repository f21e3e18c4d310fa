#pragma once
// A summary cut to a line's worth: trimmed, and past 72 characters (scalar values, not bytes)
// cut to 72 and ended with "…".

#include <string>
#include <string_view>

namespace kiv {

inline constexpr std::size_t kSummaryCharacters = 72;

std::string truncate_summary(std::string_view text);

}  // namespace kiv
