#pragma once
// Exact decimal scaling shared by both duration grammars: a number text of digits and at most
// one point ("1.5", ".5", "5.") times a unit length in nanoseconds, truncated below the
// nanosecond (1.9999999999 s is 1999999999 ns). Only the first 18 fraction digits count.
// Absent for a malformed number, a text without digits, or an overflow of 128 bits.

#include <cstdint>
#include <optional>
#include <string_view>

namespace druvo {

std::optional<__int128> decimal_to_nanos(std::string_view number, std::uint64_t unit_nanos);

}  // namespace druvo
