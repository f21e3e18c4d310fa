/*
 * Chooses the text form by length alone, strips braces or the URN prefix, and leaves the digits to
 * one shared parser that gives an id or nothing.
 */
#include "src/facts/parse_uuid.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kiv {

namespace {

// The value of each hexadecimal digit of either case, and -1 for every other byte.
constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int c = 0; c < 10; ++c) {
    table[static_cast<std::size_t>('0' + c)] = static_cast<std::int8_t>(c);
  }
  for (int c = 0; c < 6; ++c) {
    table[static_cast<std::size_t>('a' + c)] = static_cast<std::int8_t>(10 + c);
    table[static_cast<std::size_t>('A' + c)] = static_cast<std::int8_t>(10 + c);
  }
  return table;
}();

// Does no bounds checks: `text` must have exactly 32 characters, or 36 when `hyphenated`.
std::optional<vault::cartulor::EntryId> parse_digits(std::string_view text, bool hyphenated) {
  vault::cartulor::EntryId id;
  std::size_t pos = 0;
  int invalid = 0;
  for (std::size_t i = 0; i < id.bytes.size(); ++i) {
    // Hyphens stand before these bytes, at text positions 8, 13, 18 and 23.
    if (hyphenated && (i == 4 || i == 6 || i == 8 || i == 10)) {
      if (text[pos] != '-') return std::nullopt;
      ++pos;
    }
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    const int high = kHexValue[static_cast<unsigned char>(text[pos])];
    const int low = kHexValue[static_cast<unsigned char>(text[pos + 1])];
    invalid |= high | low;
    // "7f" gives 7 << 4 | 15 = 127. A bad digit is masked to 15 here, and the whole id is dropped
    // after the loop.
    id.bytes[i] = static_cast<std::uint8_t>((high & 15) << 4 | (low & 15));
    pos += 2;
  }
  // A -1 sets the sign bit; digits never do.
  if (invalid < 0) return std::nullopt;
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
    // 9 characters of prefix and 36 of UUID; the prefix must be in lower case.
    case 45:
      if (!text.starts_with(kUrnPrefix)) return std::nullopt;
      return parse_digits(text.substr(kUrnPrefix.size()), true);
    default:
      return std::nullopt;
  }
}

}  // namespace kiv
