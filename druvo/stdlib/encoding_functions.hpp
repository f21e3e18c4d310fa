#pragma once
// The encoding pipeline functions: digests, binary-to-text encodings of the UTF-8 bytes of the
// display text, and decoding by format name.

#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

// True for sha256, base64, base64url, base32, crockford32, hex, decode and dec.
bool is_encoding_function(std::string_view name);

// The function named `name` (one that is_encoding_function accepts) over the display text;
// `format` is decode's argument (the empty text when not given).
Value apply_encoding_function(std::string_view name, std::string_view display,
                              std::string_view format);

// A document format (json, yaml, toml, xml) decoded into a value, or a binary-to-text format
// decoded into bytes that must be UTF-8 text; null when it does not decode or the format is
// unknown.
Value decode_text(std::string_view format, std::string_view text);

}  // namespace druvo
