/*
 * Turns bytes into base32 text and back for two alphabets. Both encoders share one routine that
 * differs only in alphabet and padding, and the decoder picks between two lookup tables built at
 * compile time from those same alphabets. Decoding drops the skipped characters first, then checks
 * the length, then unpacks the bits.
 */
#include "druvo/encoding/base32.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "druvo/encoding/ascii_white_space.hpp"

namespace druvo {

namespace {

// Lies outside the real values, 0 to 31, so it cannot clash with one.
constexpr std::uint8_t kInvalid = 0xFF;

// Upper-case keys only; the decoder folds lower case first.
constexpr std::array<std::uint8_t, 256> make_decode_table(std::string_view alphabet) {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}

// U stays invalid, being neither in the alphabet nor among the aliases added here.
constexpr std::array<std::uint8_t, 256> make_crockford_table() {
  std::array<std::uint8_t, 256> table = make_decode_table(kCrockfordAlphabet);
  table['O'] = 0;
  table['I'] = 1;
  table['L'] = 1;
  return table;
}

constexpr std::array<std::uint8_t, 256> kBase32Table = make_decode_table(kBase32Alphabet);
constexpr std::array<std::uint8_t, 256> kCrockfordTable = make_crockford_table();

// Characters per group of 1 to 5 bytes.
constexpr std::array<std::size_t, 6> kGroupCharacters = {0, 2, 4, 5, 7, 8};

std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 4) / 5 * 8);
  for (std::size_t i = 0; i < bytes.size(); i += 5) {
    const std::size_t present = bytes.size() - i < 5 ? bytes.size() - i : 5;
    std::uint64_t group = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      // Absent bytes count as zero, so a group always fills 40 bits and its first character sits
      // at shift 35.
      const unsigned byte = k < present ? static_cast<unsigned char>(bytes[i + k]) : 0u;
      group = (group << 8) | byte;
    }
    const std::size_t characters = kGroupCharacters[present];
    for (std::size_t k = 0; k < characters; ++k) {
      out += alphabet[(group >> (35 - 5 * k)) & 31];
    }
    if (pad) out.append(8 - characters, '=');
  }
  return out;
}

char fold_to_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string base32_encode(std::string_view bytes) {
  return encode(bytes, kBase32Alphabet, true);
}

std::string crockford32_encode(std::string_view bytes) {
  return encode(bytes, kCrockfordAlphabet, false);
}

std::optional<std::string> base32_decode(std::string_view text, bool crockford) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (is_ascii_white_space(c) || c == '-' || c == '=') continue;
    cleaned += c;
  }
  // Whole bytes encode to remainders 0, 2, 4, 5 and 7 only. Three characters, for instance, hold
  // 15 bits: one byte, which two characters already carry.
  const std::size_t remainder = cleaned.size() % 8;
  if (remainder == 1 || remainder == 3 || remainder == 6) return std::nullopt;

  const std::array<std::uint8_t, 256>& table = crockford ? kCrockfordTable : kBase32Table;
  std::string out;
  out.reserve(cleaned.size() * 5 / 8);
  std::uint32_t bits = 0;
  int pending = 0;
  for (char c : cleaned) {
    const std::uint8_t value = table[static_cast<unsigned char>(fold_to_upper(c))];
    if (value == kInvalid) return std::nullopt;
    // At most 12 pending bits matter, so older ones may fall off the top. "MY" gives 12 and 24,
    // hence 408; shifted right by the 2 bits left over, that is 102, 'f'.
    bits = (bits << 5) | value;
    pending += 5;
    if (pending >= 8) {
      pending -= 8;
      out += static_cast<char>((bits >> pending) & 0xFF);
    }
  }
  return out;
}

}  // namespace druvo
