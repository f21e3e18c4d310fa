/*
 * Picks the decoder for a format name; both base64 names share one, since it reads either
 * alphabet, and the base32 variants differ by a flag.
 */
#include "druvo/encoding/decode_basen.hpp"

#include "druvo/encoding/base32.hpp"
#include "druvo/encoding/base64.hpp"
#include "druvo/encoding/hex.hpp"

namespace druvo {

std::optional<std::string> decode_basen(std::string_view format, std::string_view text) {
  if (format == "hex") return hex_decode(text);
  if (format == "base64" || format == "base64url") return base64_decode(text);
  if (format == "base32") return base32_decode(text, false);
  if (format == "crockford32") return base32_decode(text, true);
  return std::nullopt;
}

}  // namespace druvo
