/*
 * Checks sha256_hex against published digests for messages from zero to a million bytes, and
 * sha256_digest for its raw byte order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "druvo/encoding/sha256_digest.hpp"

namespace druvo {
namespace {

// The examples of FIPS 180-4 (and its companion document of examples).
TEST(Sha256Text, FipsExamples) {
  // Needs a name of its own because the table stores views; a temporary string would be gone
  // before the loop reads it.
  const std::string million_a(1'000'000, 'a');
  const struct {
    std::string_view message, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {million_a, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    // Keeps the million-letter message out of the trace; substr shortens the count for messages
    // under 16 bytes.
    SCOPED_TRACE(c.message.substr(0, 16));
    EXPECT_EQ(sha256_hex(c.message), c.digest);
  }
  const Sha256Digest digest = sha256_digest("abc");
  // Byte 0 is the leftmost hex pair of the text form, ba, and byte 31 the last, ad.
  EXPECT_EQ(digest[0], 0xba);
  EXPECT_EQ(digest[31], 0xad);
}

}  // namespace
}  // namespace druvo
