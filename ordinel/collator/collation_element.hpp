#pragma once
// A collation element: primary weight in bits 63 to 32 (one to four bytes, left-aligned),
// secondary in 31 to 16, tertiary byte in 15 to 8 (case bits 15 and 14 above a 6-bit weight),
// bits 7 to 0 reserved and zero.

#include <cstdint>

namespace ordinel {

using CollationElement = std::uint64_t;

// The common secondary and tertiary weights of a plain character.
inline constexpr std::uint16_t kCommonSecondary = 0x0500;
inline constexpr std::uint8_t kCommonTertiary = 0x05;

constexpr CollationElement make_element(std::uint32_t primary, std::uint16_t secondary,
                                        std::uint8_t tertiary) {
  return (CollationElement{primary} << 32) | (CollationElement{secondary} << 16) |
         (CollationElement{tertiary} << 8);
}

constexpr std::uint32_t primary_weight(CollationElement e) {
  return static_cast<std::uint32_t>(e >> 32);
}
constexpr std::uint16_t secondary_weight(CollationElement e) {
  return static_cast<std::uint16_t>(e >> 16);
}
constexpr std::uint8_t tertiary_byte(CollationElement e) {
  return static_cast<std::uint8_t>(e >> 8);
}

// The element with its tertiary byte replaced and the reserved bits cleared.
constexpr CollationElement with_tertiary_byte(CollationElement e, std::uint8_t tertiary) {
  return (e & ~CollationElement{0xFFFF}) | (CollationElement{tertiary} << 8);
}

constexpr CollationElement clear_reserved_bits(CollationElement e) {
  return e & ~CollationElement{0xFF};
}

}  // namespace ordinel
