/*
 * Writes bytes as hexadecimal digits and reads them back. Decoding first gathers the characters
 * that are not white space, then joins them in pairs.
 */
#include "druvo/encoding/hex.hpp"

#include "druvo/encoding/ascii_white_space.hpp"

namespace druvo {

namespace {

// The -1 for a character that is no digit is what hex_decode tests for.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void append_hex_bytes(std::string_view bytes, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out.reserve(out.size() + 2 * bytes.size());
  for (char c : bytes) {
    // A negative char would give a negative table index; as unsigned, 0xAF gives indexes 10 and
    // 15, "af".
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
}

std::optional<std::string> hex_decode(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text) {
    if (!is_ascii_white_space(c)) digits += c;
  }
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = digit_value(digits[i]);
    const int low = digit_value(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

}  // namespace druvo
