#pragma once
// The binary-to-text decoders by format name: "hex", "base64", "base64url", "base32" and
// "crockford32", compared byte for byte.

#include <optional>
#include <string>
#include <string_view>

namespace druvo {

// None when the text does not decode and for any other format name. "base64" and "base64url"
// both accept either alphabet.
std::optional<std::string> decode_basen(std::string_view format, std::string_view text);

}  // namespace druvo
