#pragma once
// Base64 of RFC 4648: the standard alphabet (section 4) and the URL-safe one (section 5).

#include <optional>
#include <string>
#include <string_view>

namespace druvo {

inline constexpr std::string_view kStandardBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view kUrlSafeBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// `alphabet` must hold 64 characters. With `pad`, every final group is completed to four
// characters with '='.
std::string base64_encode(std::string_view bytes, std::string_view alphabet, bool pad);

// Reads either alphabet, skipping ASCII white space and '=' wherever they stand. None for any
// other character and for a single character left over at the end; the unused low bits of a
// short final group are ignored.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace druvo
