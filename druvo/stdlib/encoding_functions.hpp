#pragma once
// The encoding pipeline functions: digests, binary-to-text encodings of the UTF-8 bytes of the
// display text, and decoding by format name.

#include <cstdint>
#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

enum class Encoding : std::uint8_t { Sha256, Base64, Base64Url, Base32, Crockford32, Hex };

// The digest or encoding of the UTF-8 bytes of the display text.
Value encode_text(Encoding encoding, std::string_view display);

// A document format (json, yaml, toml, xml) decoded into a value, or a binary-to-text format
// decoded into bytes that must be UTF-8 text; null when it does not decode or the format is
// unknown.
Value decode_text(std::string_view format, std::string_view text);

}  // namespace druvo
