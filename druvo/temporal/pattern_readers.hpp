#pragma once
// The field readers of strptime_parse. Each reads at `pos` and, on success, moves `pos` past
// what it read; on failure `pos` is unspecified.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace druvo {

// The index of the first full name of `names` that the text continues with, ignoring ASCII
// case; failing that, of the first whose three-letter abbreviation (the whole name when it is
// shorter) it continues with. Whatever follows a matched abbreviation is left unread.
std::optional<std::size_t> match_name(std::string_view text, std::size_t& pos,
                                      std::span<const std::string_view> names);

// One to `max_digits` decimal digits (no sign), after one optional blank when
// `skip_one_blank` is set. At most 19 digits, so the value fits.
std::optional<std::uint64_t> read_digits(std::string_view text, std::size_t& pos,
                                         unsigned max_digits, bool skip_one_blank = false);

}  // namespace druvo
