#pragma once
// The identity of a vault entry: a version-7 UUID, shown as 36 lowercase hyphenated characters.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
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

  auto operator<=>(const EntryId&) const = default;
};

// Exactly the 36-character lowercase hyphenated form of a version-7 UUID (variant bits not
// checked). Refusal: Malformed "not a UUID v7 entry id: " followed by `text` unchanged.
std::expected<EntryId, VaultError> parse_entry_id(std::string_view text);

}  // namespace vault::cartulor

template <>
struct std::hash<vault::cartulor::EntryId> {
  std::size_t operator()(const vault::cartulor::EntryId& id) const noexcept;
};
