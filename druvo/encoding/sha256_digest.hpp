#pragma once
// SHA-256 of FIPS 180-4 over bytes, and its text form.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace druvo {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256_digest(std::string_view bytes);

// The digest as 64 lowercase hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace druvo
