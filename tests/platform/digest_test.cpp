/*
 * Compares the BLAKE3 and SHA-256 code with known digests, and feeds the incremental hashers in
 * pieces to show that splitting the input does not change the result. Digests go through hex(), so
 * a failure prints readable text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/blake3/blake3.hpp"
#include "platform/sha256/sha256.hpp"

namespace {

// Takes the digest of either hash, as it only iterates over bytes. The high half of each byte
// comes first: 0xAF gives "af".
template <typename Digest>
std::string hex(const Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (auto byte : digest) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

// The official BLAKE3 vectors use the bytes 0, 1, ..., 250, 0, 1, ... as input.
std::string pattern(std::size_t length) {
  std::string input(length, '\0');
  // The period of 251 does not divide the chunk length, so neighbouring chunks differ: the second
  // one starts with 1024 % 251 = 20. Chunks hashed in the wrong order would therefore change the
  // digest.
  for (std::size_t i = 0; i < length; ++i) input[i] = static_cast<char>(i % 251);
  return input;
}

// Past one 1024-byte chunk the chunks are hashed several at a time, by the SIMD code where the
// build has it: the lengths reach those paths as well as the portable one.
TEST(Blake3, OfficialVectors) {
  struct Case {
    std::size_t length;
    const char* digest;
  };
  // The lengths sit at chunk borders: nothing, one full chunk, one byte into a second, 31 chunks
  // and a byte, and exactly 100 chunks.
  const Case cases[] = {
      {0, "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"},
      {1024, "42214739f095a406f3fc83deb889744ac00df831c10daa55189b5d121c855af7"},
      {1025, "d00278ae47eb27b34faecf67b4fe263f82d5412916c1ffd97c8cb7fb814b8444"},
      {31745, "5c80ce0c3bbe9a6f432a1c6c2ccbde45923d23249386988a30f512d23919eb98"},
      {102400, "bc3e3d41a1146b069abffad3c0d44860cf664390afce4d9661f7902e7943e085"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(platform::blake3::hash(pattern(c.length))), c.digest) << "length " << c.length;
  }
}

TEST(Blake3, IncrementalMatchesOneShot) {
  const std::string input = pattern(100'000);
  platform::blake3::Hasher hasher;
  // 777 does not divide 1024, so updates cross chunk borders at changing offsets. substr shortens
  // the last piece, here to 544 bytes.
  for (std::size_t at = 0; at < input.size(); at += 777) {
    hasher.update(std::string_view(input).substr(at, 777));
  }
  EXPECT_EQ(hasher.finish(), platform::blake3::hash(input));
}

// The digest covers the exact bytes of the blob, so another key order or an added space would give
// a different one.
TEST(Blake3, FactBlobDigest) {
  const std::string blob =
      R"({"type":"fact","version":1,"kind":"kiv/vault","entry":"01890a5d-ac96-774b-bcce-b302099a8057","body":{"protocol":"0.5"}})";
  EXPECT_EQ(hex(platform::blake3::hash(blob)),
            "3d8e31a1c557d23d6d4e7eb0d6d73df5bbb702d6fc79b78dd8e81e563e28caea");
}

TEST(Sha256, FipsVectors) {
  EXPECT_EQ(hex(platform::sha256::hash("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(platform::sha256::hash("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave no room for the padding byte and the 8-byte length in a 64-byte block, so
  // a second block is needed.
  EXPECT_EQ(hex(platform::sha256::hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  platform::sha256::Hasher million;
  const std::string chunk(1000, 'a');
  // A piece of 1000 bytes is 15 blocks and 40 bytes, so the hasher must carry a partial block from
  // one update to the next.
  for (int i = 0; i < 1000; ++i) million.update(chunk);
  EXPECT_EQ(hex(million.finish()),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
