/*
 * Computes digests, converts them to and from hexadecimal text, and mixes them into table hashes.
 * Parsing and printing use the same lowercase digits, so a printed hash parses back to the same
 * bytes.
 */
#include "vault/hordel/hash.hpp"

#include "platform/blake3/blake3.hpp"
#include "vault/hordel/mix_bytes.hpp"

namespace vault::hordel {

namespace {

int lowercase_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Hash Hash::of(std::string_view data) {
  return Hash{platform::blake3::hash(data)};
}

std::expected<Hash, HashParseError> Hash::from_hex(std::string_view text) {
  Hash hash;
  if (text.size() != hash.bytes.size() * 2) {
    return std::unexpected(HashParseError{HashParseError::WrongLength});
  }
  // Checked in full before converting, since the helper's -1 for a bad character would otherwise
  // be combined into a byte.
  for (const char c : text) {
    if (lowercase_hex_digit(c) < 0) {
      return std::unexpected(HashParseError{HashParseError::InvalidChar});
    }
  }
  for (std::size_t i = 0; i < hash.bytes.size(); ++i) {
    // The first digit of a pair is the high half: "a3" gives 10 << 4 | 3 = 163.
    hash.bytes[i] = static_cast<std::uint8_t>(lowercase_hex_digit(text[2 * i]) << 4 |
                                              lowercase_hex_digit(text[2 * i + 1]));
  }
  return hash;
}

std::string Hash::to_hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const auto byte : bytes) {
    // High half first, matching the parser: 163 gives 163 >> 4 = 10, "a", then 163 & 15 = 3, "3".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace vault::hordel

std::size_t std::hash<vault::hordel::Hash>::operator()(
    const vault::hordel::Hash& hash) const noexcept {
  // Hashes also reach tables from index rows and state texts, not only from digests computed here.
  return vault::hordel::mix_bytes(hash.bytes);
}
