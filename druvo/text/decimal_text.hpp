#pragma once
// The small number writers of the temporal text forms (no std::format in this toolchain).

#include <cstdint>
#include <string>

namespace druvo {

// Writes `value` in decimal, padded on the left to at least `width` characters; a minus sign
// counts as one of them and stands before zero padding (-5 at width 4 is "-005"), as the
// year fields of dates need.
void append_padded_decimal(std::string& out, std::int64_t value, unsigned width = 0,
                           char pad = '0');
void append_unsigned_decimal(std::string& out, std::uint64_t value, unsigned width = 0,
                             char pad = '0');

// '.' and the nanoseconds as nine digits without their trailing zeros (500000000 gives ".5");
// nothing for zero.
void append_nanos_fraction(std::string& out, std::uint32_t nanos);

}  // namespace druvo
