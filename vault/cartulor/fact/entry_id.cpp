#include "vault/cartulor/fact/entry_id.hpp"

#include "vault/hordel/mix_bytes.hpp"

namespace vault::cartulor {

namespace {

constexpr std::size_t kTextLength = 36;

bool is_hyphen_position(std::size_t pos) {
  return pos == 8 || pos == 13 || pos == 18 || pos == 23;
}

int lowercase_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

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
  const auto refuse = [text] {
    return std::unexpected(VaultError::malformed("not a UUID v7 entry id: " + std::string(text)));
  };
  if (text.size() != kTextLength) return refuse();
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') return refuse();
  }
  EntryId id;
  std::size_t nibble = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (is_hyphen_position(pos)) {
      if (text[pos] != '-') return refuse();
      continue;
    }
    const int digit = lowercase_hex_digit(text[pos]);
    if (digit < 0) return refuse();
    auto& byte = id.bytes[nibble / 2];
    byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? digit << 4 : byte | digit);
    ++nibble;
  }
  if (id.bytes[6] >> 4 != 7) return refuse();
  return id;
}

}  // namespace vault::cartulor

std::size_t std::hash<vault::cartulor::EntryId>::operator()(
    const vault::cartulor::EntryId& id) const noexcept {
  return vault::hordel::mix_bytes(id.bytes);
}
