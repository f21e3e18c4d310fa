/*
 * Checks the base64, base32, Crockford and hex encoders against decode_basen. Known vectors fix
 * both directions, a string of all byte values covers the full range, and a table of irregular
 * inputs fixes what the decoder forgives and what it refuses. decode_basen picks its decoder by
 * format name and returns an optional, so a refusal compares unequal to any expected bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "druvo/encoding/base32.hpp"
#include "druvo/encoding/base64.hpp"
#include "druvo/encoding/decode_basen.hpp"
#include "druvo/encoding/hex.hpp"

namespace druvo {
namespace {

using namespace std::string_view_literals;

// append_hex_bytes writes to the end of an existing string; this wrapper gives it the shape of the
// other encoders.
std::string hex_of(std::string_view bytes) {
  std::string out;
  append_hex_bytes(bytes, out);
  return out;
}

// RFC 4648, section 10, with the Crockford texts of the same inputs beside them.
TEST(BinaryToText, Rfc4648VectorsRoundTrip) {
  const struct {
    std::string_view bytes, base64, base32, hex, crockford;
  } cases[] = {
      {"", "", "", "", ""},
      {"f", "Zg==", "MY======", "66", "CR"},
      {"fo", "Zm8=", "MZXQ====", "666f", "CSQG"},
      {"foo", "Zm9v", "MZXW6===", "666f6f", "CSQPY"},
      {"foob", "Zm9vYg==", "MZXW6YQ=", "666f6f62", "CSQPYRG"},
      {"fooba", "Zm9vYmE=", "MZXW6YTB", "666f6f6261", "CSQPYRK1"},
      {"foobar", "Zm9vYmFy", "MZXW6YTBOI======", "666f6f626172", "CSQPYRK1E8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string unpadded(c.base64);
    // The vectors' base64 texts hold neither "+" nor "/", so the URL-safe text is the same one
    // without its padding.
    std::erase(unpadded, '=');
    EXPECT_EQ(base64_encode(c.bytes, kStandardBase64Alphabet, true), c.base64);
    EXPECT_EQ(base64_encode(c.bytes, kUrlSafeBase64Alphabet, false), unpadded);
    EXPECT_EQ(base32_encode(c.bytes), c.base32);
    EXPECT_EQ(crockford32_encode(c.bytes), c.crockford);
    EXPECT_EQ(hex_of(c.bytes), c.hex);
    EXPECT_EQ(decode_basen("base64", c.base64), c.bytes);
    EXPECT_EQ(decode_basen("base64url", unpadded), c.bytes);
    EXPECT_EQ(decode_basen("base32", c.base32), c.bytes);
    EXPECT_EQ(decode_basen("crockford32", c.crockford), c.bytes);
    EXPECT_EQ(decode_basen("hex", c.hex), c.bytes);
  }
}

TEST(BinaryToText, AlphabetsDifferOnlyInTheirLastTwoCharacters) {
  // The bits 11111011 11111111 split into 111110, 111111 and 1111 filled up with 00, that is 62,
  // 63 and 60: the two characters that differ, then "8".
  EXPECT_EQ(base64_encode("\xFB\xFF", kStandardBase64Alphabet, true), "+/8=");
  EXPECT_EQ(base64_encode("\xFB\xFF", kUrlSafeBase64Alphabet, false), "-_8");
  // The decoder is laxer than the encoder: either name accepts both alphabets, padded or not.
  for (std::string_view format : {"base64", "base64url"}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(decode_basen(format, "+/8="), "\xFB\xFF");
    EXPECT_EQ(decode_basen(format, "-_8"), "\xFB\xFF");
  }
}

TEST(BinaryToText, AllByteValuesRoundTrip) {
  std::string bytes;
  // 256 bytes are one more than a multiple of both 3 and 5, so base64 and base32 also end on an
  // incomplete group here.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  EXPECT_EQ(decode_basen("base64", base64_encode(bytes, kStandardBase64Alphabet, true)), bytes);
  EXPECT_EQ(decode_basen("base64url", base64_encode(bytes, kUrlSafeBase64Alphabet, false)), bytes);
  EXPECT_EQ(decode_basen("base32", base32_encode(bytes)), bytes);
  EXPECT_EQ(decode_basen("crockford32", crockford32_encode(bytes)), bytes);
  EXPECT_EQ(decode_basen("hex", hex_of(bytes)), bytes);
}

// The refused lengths leave a character that completes no byte. Five base64 characters carry 30
// bits, three bytes and a whole spare character; three base32 characters carry 15 bits, one byte
// and seven spare bits. "Zh" is accepted as "f" because only the low four bits of "h" are left
// over.
TEST(BinaryToText, DecodingTable) {
  const struct {
    std::string_view format, text;
    // nullopt marks an input that must be refused, as distinct from an empty text, which decodes
    // to no bytes. Expected bytes that contain NUL need the sv suffix, since a plain literal would
    // end at the first one.
    std::optional<std::string_view> bytes;
  } cases[] = {
      // base64: white space and '=' anywhere, unused low bits ignored.
      {"base64", "Zm9v\r\nYmFy", "foobar"},
      {"base64", " Z g = = ", "f"},
      {"base64", "=Zm=8", "fo"},
      {"base64", "Zh", "f"},
      {"base64", "Zm9vY", std::nullopt},
      {"base64", "Zm9v\vYmFy", std::nullopt},
      {"base64", "Zm9v*", std::nullopt},
      {"base64", "====", ""},
      // base32: hyphens too, either case, lengths 1, 3 and 6 modulo 8 refused.
      {"base32", "mzxw-6ytb", "fooba"},
      {"base32", "MY", "f"},
      {"base32", "M", std::nullopt},
      {"base32", "MZX", std::nullopt},
      {"base32", "MZXW6Y", std::nullopt},
      {"base32", "MZXW6YTBO", std::nullopt},
      {"base32", "MZ1Q", std::nullopt},
      {"base32", "MZ8Q", std::nullopt},
      // Crockford: O and 0, I, L and 1 read alike; U refused.
      {"crockford32", "csqpyrk1e8", "foobar"},
      {"crockford32", "C-S-Q-P-Y", "foo"},
      {"crockford32", "0o0O", "\0\0"sv},
      {"crockford32", "1iIlL100", "\x08\x42\x10\x84\x00"sv},
      {"crockford32", "CU", std::nullopt},
      {"crockford32", "Cu", std::nullopt},
      // hex: either case, blanks anywhere.
      {"hex", "68 69", "hi"},
      {"hex", "6 8\t6\n9", "hi"},
      {"hex", "DEADbeef", "\xDE\xAD\xBE\xEF"},
      {"hex", "686", std::nullopt},
      {"hex", "6g", std::nullopt},
      {"hex", "", ""},
      // Format names are exact.
      {"HEX", "68", std::nullopt},
      {"json", "{}", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    // The format is part of the trace because the same text can appear under several formats.
    SCOPED_TRACE(std::string(c.format) + " " + std::string(c.text));
    const std::optional<std::string> decoded = decode_basen(c.format, c.text);
    EXPECT_EQ(decoded.has_value(), c.bytes.has_value());
    // The mismatch has been reported just above; going on would dereference an empty optional on
    // one side.
    if (decoded.has_value() != c.bytes.has_value()) continue;
    if (decoded) {
      EXPECT_EQ(*decoded, *c.bytes);
    }
  }
}

}  // namespace
}  // namespace druvo
