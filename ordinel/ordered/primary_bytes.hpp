#pragma once
// Primary weights as byte strings, most significant byte first: a primary's length is the
// position of its last non-zero byte (1 to 4; 0 for the zero primary). Tailored letters get an
// anchor's primary with its last byte moved by one and a further byte appended, which sorts
// them next to the anchor and below every weight the base table uses after it.

#include <cstdint>

namespace ordinel {

constexpr unsigned primary_length(std::uint32_t primary) {
  unsigned length = 4;
  while (length > 0 && ((primary >> (32 - 8 * length)) & 0xFF) == 0) --length;
  return length;
}

// The byte at the primary's length; 0 for the zero primary.
constexpr std::uint8_t primary_last_byte(std::uint32_t primary) {
  const unsigned length = primary_length(primary);
  return length == 0 ? 0 : static_cast<std::uint8_t>(primary >> (32 - 8 * length));
}

// The primary with its last byte changed by `delta` (which must not carry or borrow) and `byte`
// put after it; the primary must be one to three bytes long.
constexpr std::uint32_t primary_extended(std::uint32_t primary, int delta, std::uint8_t byte) {
  const unsigned shift = 32 - 8 * primary_length(primary);
  const std::uint32_t moved = static_cast<std::uint32_t>(static_cast<std::int64_t>(primary) +
                                                         (std::int64_t{delta} << shift));
  return moved | (std::uint32_t{byte} << (shift - 8));
}

}  // namespace ordinel
