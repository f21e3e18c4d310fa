#pragma once
// The identity of a vault entry: a version-7 UUID, shown as 36 lowercase hyphenated characters.

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

struct EntryId {
  std::array<std::uint8_t, 16> bytes{};

  // Groups of 8, 4, 4, 4 and 12 lowercase hexadecimal digits joined by "-".
  std::string to_text() const;

  // Ids are compared in every entry-keyed table and sort, so as two words rather than through a
  // call of memcmp; the order is that of the bytes.
  friend bool operator==(const EntryId& a, const EntryId& b) noexcept {
    return a.word(0) == b.word(0) && a.word(1) == b.word(1);
  }
  friend std::strong_ordering operator<=>(const EntryId& a, const EntryId& b) noexcept {
    if (const auto first = a.ordered_word(0) <=> b.ordered_word(0); first != 0) return first;
    return a.ordered_word(1) <=> b.ordered_word(1);
  }

 private:
  std::uint64_t word(std::size_t half) const noexcept {
    std::uint64_t value;
    std::memcpy(&value, bytes.data() + 8 * half, sizeof value);
    return value;
  }
  // The word whose integer order is the byte order of its eight bytes.
  std::uint64_t ordered_word(std::size_t half) const noexcept {
    const std::uint64_t value = word(half);
    if constexpr (std::endian::native == std::endian::little) return std::byteswap(value);
    return value;
  }
};

// Exactly the 36-character lowercase hyphenated form of a version-7 UUID (variant bits not
// checked). Refusal: Malformed "not a UUID v7 entry id: " followed by `text` unchanged.
std::expected<EntryId, VaultError> parse_entry_id(std::string_view text);

}  // namespace vault::cartulor

template <>
struct std::hash<vault::cartulor::EntryId> {
  std::size_t operator()(const vault::cartulor::EntryId& id) const noexcept;
};
