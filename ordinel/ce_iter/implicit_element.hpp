#pragma once
// The element of a code point that the base table does not list (Han, Hangul syllables,
// unassigned): a primary built from the code point's bits, so that implicit primaries follow
// code point order, with common secondary and tertiary weights.

#include <cstdint>

#include "ordinel/collator/collation_element.hpp"

namespace ordinel {

constexpr CollationElement implicit_element(char32_t cp) {
  // No byte reaches 0x100, so no byte carries into the one above it.
  const std::uint32_t primary = ((0xE0u + (cp >> 19)) << 24) |
                                ((0x02u + ((cp >> 12) & 0x7F)) << 16) |
                                ((0x02u + ((cp >> 5) & 0x7F)) << 8) | (0x02u + (cp & 0x1F));
  return make_element(primary, kCommonSecondary, kCommonTertiary);
}

}  // namespace ordinel
