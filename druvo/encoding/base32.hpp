#pragma once
// Base32 of RFC 4648 (section 6) and Crockford's base32.

#include <optional>
#include <string>
#include <string_view>

namespace druvo {

inline constexpr std::string_view kBase32Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
// No I, L, O or U: they read too much like 1, 0 and V.
inline constexpr std::string_view kCrockfordAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Every group of five bytes completed to eight characters with '='.
std::string base32_encode(std::string_view bytes);
// Upper case, no padding and no check symbol.
std::string crockford32_encode(std::string_view bytes);

// Skips ASCII white space, '-' and '=' wherever they stand and reads letters in either case.
// Crockford reads O as 0 and I and L as 1. None for any other character and for a length
// whose remainder modulo 8 is 1, 3 or 6; the bits left over at the end are ignored.
std::optional<std::string> base32_decode(std::string_view text, bool crockford);

}  // namespace druvo
