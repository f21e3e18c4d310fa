/*
 * Hashes bytes with the platform's SHA-256 and spells the digest through append_hex_bytes.
 */
#include "druvo/encoding/sha256_digest.hpp"

#include "druvo/encoding/hex.hpp"
#include "platform/sha256/sha256.hpp"

namespace druvo {

Sha256Digest sha256_digest(std::string_view bytes) {
  return platform::sha256::hash(bytes);
}

std::string sha256_hex(std::string_view bytes) {
  const Sha256Digest digest = sha256_digest(bytes);
  std::string out;
  // The digest's bytes are viewed as characters in place, without a copy.
  append_hex_bytes(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()),
                   out);
  return out;
}

}  // namespace druvo
