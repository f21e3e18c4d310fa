#include "src/facts/parse_uuid.hpp"

#include <cstddef>
#include <cstdint>

namespace kiv {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<vault::cartulor::EntryId> parse_digits(std::string_view text, bool hyphenated) {
  vault::cartulor::EntryId id;
  std::size_t nibble = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (hyphenated && (pos == 8 || pos == 13 || pos == 18 || pos == 23)) {
      if (text[pos] != '-') return std::nullopt;
      continue;
    }
    const int digit = hex_digit(text[pos]);
    if (digit < 0) return std::nullopt;
    auto& byte = id.bytes[nibble / 2];
    byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? digit << 4 : byte | digit);
    ++nibble;
  }
  return id;
}

}  // namespace

std::optional<vault::cartulor::EntryId> parse_uuid(std::string_view text) {
  constexpr std::string_view kUrnPrefix = "urn:uuid:";
  switch (text.size()) {
    case 32:
      return parse_digits(text, false);
    case 36:
      return parse_digits(text, true);
    case 38:
      if (text.front() != '{' || text.back() != '}') return std::nullopt;
      return parse_digits(text.substr(1, 36), true);
    case 45:
      if (!text.starts_with(kUrnPrefix)) return std::nullopt;
      return parse_digits(text.substr(kUrnPrefix.size()), true);
    default:
      return std::nullopt;
  }
}

}  // namespace kiv
