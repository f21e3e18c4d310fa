/*
 * Runs one table of byte strings through the base64, base64url, base32, hex and SHA-256 encoders
 * and compares each output with a value computed outside the program. The four reversible
 * encodings are then decoded from the expected text rather than from the output just produced, so
 * a mistake mirrored in encoder and decoder still shows. Rows are independent of each other and
 * share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "druvo/encoding/base32.hpp"
#include "druvo/encoding/base64.hpp"
#include "druvo/encoding/decode_basen.hpp"
#include "druvo/encoding/hex.hpp"
#include "druvo/encoding/sha256_digest.hpp"

// Expected values produced once by Python 3 (base64.b64encode, base64.urlsafe_b64encode less
// its '=' signs, base64.b32encode, bytes.hex, hashlib.sha256) with
// generate_encoding_crosscheck.py beside this file. The module cannot call these functions from
// Python directly, so the comparison lives here.

namespace druvo {
namespace {

using namespace std::string_view_literals;

TEST(EncodingCrossCheck, AgreesWithPython) {
  const struct {
    // Every bytes literal needs the sv suffix, which takes the length from the literal itself. A
    // view built from a plain literal stops at the first NUL, so the row of three zero bytes would
    // shrink to the empty string.
    std::string_view bytes, base64, base64url, base32, hex, sha256;
  } cases[] = {
      {""sv, "", "", "", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"\000"sv, "AA==", "AA", "AA======", "00",
       "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"},
      {"\377"sv, "/w==", "_w", "74======", "ff",
       "a8100ae6aa1940d0b663bb31cd466142ebbdbd5187131b92d93818987832eb89"},
      {"\000\000\000"sv, "AAAA", "AAAA", "AAAAA===", "000000",
       "709e80c88487a2411e1ee4dfb9f22a861492d20c4765150c0c794abd70f8147c"},
      {"\373\377"sv, "+/8=", "-_8", "7P7Q====", "fbff",
       "db8fed54159afe40ace5b49d702259fd88c9c4009307181824487baab5c6bdea"},
      {"\373\357\276"sv, "++++", "----", "7PX34===", "fbefbe",
       "a5d28422dd1578e829b3d4b4f39904c1b1f3c25cfb1d68bfb5d657c07c1843c4"},
      {"hello, world"sv, "aGVsbG8sIHdvcmxk", "aGVsbG8sIHdvcmxk",
       "NBSWY3DPFQQHO33SNRSA====", "68656c6c6f2c20776f726c64",
       "09ca7e4eaa6e8ae9c7d261167129184883644d07dfba7cbfbc4c8a2e08360d5b"},
      {"h\303\251llo \342\234\223 \360\237\230\200"sv, "aMOpbGxvIOKckyDwn5iA",
       "aMOpbGxvIOKckyDwn5iA", "NDB2S3DMN4QOFHETEDYJ7GEA", "68c3a96c6c6f20e29c9320f09f9880",
       "ed48bf1a238c902172191a3a1f46532d86cc20dc6bea2f3f9a90215097b1e10c"},
      {"\000\007\016\025\034#*18?FMT[bipw~\205\214\223\232\241\250\257\266\275\304\313\322\331\340\347\356\365\374"sv,
       "AAcOFRwjKjE4P0ZNVFtiaXB3foWMk5qhqK+2vcTL0tng5+71/A==",
       "AAcOFRwjKjE4P0ZNVFtiaXB3foWMk5qhqK-2vcTL0tng5-71_A",
       "AADQ4FI4EMVDCOB7IZGVIW3CNFYHO7UFRSJZVINIV63L3RGL2LM6BZ7O6X6A====",
       "00070e151c232a31383f464d545b626970777e858c939aa1a8afb6bdc4cbd2d9e0e7eef5fc",
       "c7f89eb70b6f564168c6fc6715266f67de653ba64c3fc240817cb1f38462c9fe"},
      {"\377\374\371\366\363\360\355\352\347\344\341\336\333\330\325\322\317\314\311\306\303\300"sv,
       "//z59vPw7ern5OHe29jV0s/MycbDwA==", "__z59vPw7ern5OHe29jV0s_MycbDwA",
       "776PT5XT6DW6VZ7E4HPNXWGV2LH4ZSOGYPAA====", "fffcf9f6f3f0edeae7e4e1dedbd8d5d2cfccc9c6c3c0",
       "6d493d0c7c526c9d202442970adc2e37216cb56b94148875d7fdeb0519e97ed7"},
      {"The quick brown fox jumps over the lazy dog"sv,
       "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw==",
       "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw",
       "KRUGKIDROVUWG2ZAMJZG653OEBTG66BANJ2W24DTEBXXMZLSEB2GQZJANRQXU6JAMRXWO===",
       "54686520717569636b2062726f776e20666f78206a756d7073206f76657220746865206c617a7920646f67",
       "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
      {"a\011b\012c\015d e\013f\014g"sv, "YQliCmMNZCBlC2YMZw==", "YQliCmMNZCBlC2YMZw",
       "MEEWECTDBVSCAZILMYGGO===", "6109620a630d6420650b660c67",
       "4ee7636fef5999517130b634dbd65db4ceb25d3243c78e31a93cf0dad083944e"},
  };
  for (const auto& c : cases) {
    // Hex digits are printable for every row, while the bytes may hold NULs and control
    // characters.
    SCOPED_TRACE(c.hex);
    // For the bytes FB FF the bits split into 111110, 111111 and 1111 filled up with 00, which are
    // 62, 63 and 60, hence "+/8" and one '=' to complete the group of four.
    EXPECT_EQ(base64_encode(c.bytes, kStandardBase64Alphabet, true), c.base64);
    // Same digits as above except that 62 and 63 become '-' and '_', and no '=' is written: FB FF
    // gives "-_8".
    EXPECT_EQ(base64_encode(c.bytes, kUrlSafeBase64Alphabet, false), c.base64url);
    EXPECT_EQ(base32_encode(c.bytes), c.base32);
    // Starts empty for each row, so the comparison sees the digits of this row alone.
    std::string hex;
    append_hex_bytes(c.bytes, hex);
    EXPECT_EQ(hex, c.hex);
    EXPECT_EQ(sha256_hex(c.bytes), c.sha256);
    EXPECT_EQ(decode_basen("base64", c.base64), c.bytes);
    // Input without '=' must decode too: "_w" carries 12 bits, of which the first 8 are the byte
    // FF and the last 4 are zero filler.
    EXPECT_EQ(decode_basen("base64url", c.base64url), c.bytes);
    EXPECT_EQ(decode_basen("base32", c.base32), c.bytes);
    EXPECT_EQ(decode_basen("hex", c.hex), c.bytes);
  }
}

}  // namespace
}  // namespace druvo
