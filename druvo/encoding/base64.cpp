/*
 * Turns bytes into base64 text and back. The encoder takes alphabet and padding from its caller,
 * while the decoder reads both alphabets through one merged table and so needs no format argument.
 * Decoding collects the six-bit values first, so that the length check counts only characters that
 * carry data.
 */
#include "druvo/encoding/base64.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "druvo/encoding/ascii_white_space.hpp"

namespace druvo {

namespace {

constexpr std::uint8_t kInvalid = 0xFF;

// Both alphabets at once: '+' and '-' are 62, '/' and '_' are 63.
constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  for (std::size_t i = 0; i < 64; ++i) {
    table[static_cast<unsigned char>(kStandardBase64Alphabet[i])] = static_cast<std::uint8_t>(i);
    table[static_cast<unsigned char>(kUrlSafeBase64Alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = make_decode_table();

}  // namespace

std::string base64_encode(std::string_view bytes, std::string_view alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  // Reads zero past the end, which fills the unused low bits of a short final group.
  const auto byte_at = [&](std::size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned b0 = byte_at(i);
    const unsigned b1 = byte_at(i + 1);
    const unsigned b2 = byte_at(i + 2);
    const std::size_t present = bytes.size() - i < 3 ? bytes.size() - i : 3;
    // A lone 'f' (102) gives 25 and then 32, "Zg" in the standard alphabet, followed by "==" when
    // padding.
    out += alphabet[b0 >> 2];
    out += alphabet[((b0 & 3) << 4) | (b1 >> 4)];
    if (present >= 2) {
      out += alphabet[((b1 & 15) << 2) | (b2 >> 6)];
    } else if (pad) {
      out += '=';
    }
    if (present == 3) {
      out += alphabet[b2 & 63];
    } else if (pad) {
      out += '=';
    }
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string values;
  values.reserve(text.size());
  for (char c : text) {
    if (is_ascii_white_space(c) || c == '=') continue;
    const std::uint8_t value = kDecodeTable[static_cast<unsigned char>(c)];
    if (value == kInvalid) return std::nullopt;
    values += static_cast<char>(value);
  }
  // One leftover character carries six bits, too few for a byte; two give one byte and three give
  // two.
  if (values.size() % 4 == 1) return std::nullopt;

  std::string out;
  out.reserve(values.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int pending = 0;
  for (char value : values) {
    bits = (bits << 6) | static_cast<std::uint8_t>(value);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      out += static_cast<char>((bits >> pending) & 0xFF);
    }
  }
  return out;
}

}  // namespace druvo
