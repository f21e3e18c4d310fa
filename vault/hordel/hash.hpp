#pragma once
// The BLAKE3 digest that names every blob of the vault. Its only text form is 64 lowercase
// hexadecimal digits, which is also the blob's deposit name.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "vault/hordel/hash_parse_error.hpp"

namespace vault::hordel {

struct Hash {
  std::array<std::uint8_t, 32> bytes{};

  // The digest of `data`: the name under which the store keeps it.
  static Hash of(std::string_view data);
  // Length first, then every byte, so a short text with an upper-case digit is a length error.
  static std::expected<Hash, HashParseError> from_hex(std::string_view text);
  std::string to_hex() const;

  auto operator<=>(const Hash&) const = default;
};

}  // namespace vault::hordel

template <>
struct std::hash<vault::hordel::Hash> {
  std::size_t operator()(const vault::hordel::Hash& hash) const noexcept;
};
