#pragma once
// The hexadecimal form of bytes: two lowercase digits per byte, high digit first.

#include <optional>
#include <string>
#include <string_view>

namespace druvo {

void append_hex_bytes(std::string_view bytes, std::string& out);

// Skips ASCII white space wherever it stands (also between the two digits of a byte) and reads
// digits in either case. None for any other character and for an odd number of digits.
std::optional<std::string> hex_decode(std::string_view text);

}  // namespace druvo
