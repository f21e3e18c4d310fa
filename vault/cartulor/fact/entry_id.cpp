#include "vault/cartulor/fact/entry_id.hpp"

#include <array>
#include <cstdint>

#include "vault/hordel/mix_bytes.hpp"

namespace vault::cartulor {

namespace {

constexpr std::size_t kTextLength = 36;

// The value of each lowercase hexadecimal digit, and -1 for every other byte.
constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int c = '0'; c <= '9'; ++c) {
    table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
  }
  for (int c = 'a'; c <= 'f'; ++c) {
    table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
  }
  return table;
}();

// Where each byte's two digits start in the 36-character form.
constexpr std::array<std::uint8_t, 16> kByteAt = {0,  2,  4,  6,  9,  11, 14, 16,
                                                  19, 21, 24, 26, 28, 30, 32, 34};

}  // namespace

std::string EntryId::to_text() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(kTextLength);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::expected<EntryId, VaultError> parse_entry_id(std::string_view text) {
  // One pass with a table: every id of the index is read through here, several times a row.
  // Upper-case digits are not in the table, so the form accepted is exactly the canonical one.
  EntryId id;
  bool valid = text.size() == kTextLength && text[8] == '-' && text[13] == '-' && text[18] == '-' &&
               text[23] == '-';
  if (valid) {
    int invalid = 0;
    for (std::size_t i = 0; i < id.bytes.size(); ++i) {
      const int high = kHexValue[static_cast<unsigned char>(text[kByteAt[i]])];
      const int low = kHexValue[static_cast<unsigned char>(text[kByteAt[i] + 1])];
      invalid |= high | low;
      id.bytes[i] = static_cast<std::uint8_t>((high & 15) << 4 | (low & 15));
    }
    // A -1 sets the sign bit; valid digits never do.
    valid = invalid >= 0 && id.bytes[6] >> 4 == 7;
  }
  if (!valid) {
    return std::unexpected(VaultError::malformed("not a UUID v7 entry id: " + std::string(text)));
  }
  return id;
}

}  // namespace vault::cartulor

std::size_t std::hash<vault::cartulor::EntryId>::operator()(
    const vault::cartulor::EntryId& id) const noexcept {
  return vault::hordel::mix_bytes(id.bytes);
}
