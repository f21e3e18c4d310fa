/*
 * Pins the blob names and the read checks that the vault's blob storage relies on. The hash tests
 * compare a fixed blob with its known digest and parse good and bad hex. The storage tests lay out
 * a deposit by hand in a temporary directory, as a meta file and a bytes file in a folder named by
 * the hash, and then read it back through a store opened on the same directory. Deposits are
 * written after the store is opened, so a read has to see the disk as it is at that moment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/sha256/sha256.hpp"
#include "tests/vault/temp_dir.hpp"
#include "tools/mkvault/write_deposit.hpp"
#include "vault/hordel/blob_store.hpp"
#include "vault/hordel/hash.hpp"

namespace {

namespace fs = std::filesystem;
using vault::hordel::BlobError;
using vault::hordel::BlobStore;
using vault::hordel::Hash;
using vault::hordel::HashParseError;
using vault_test::TempDir;
using vault_test::write_file;

// This text and the digest below belong together: changing one character here changes the BLAKE3
// digest, and the hash test then fails.
constexpr std::string_view kGoldenFact =
    R"({"type":"fact","version":1,"kind":"kiv/vault","entry":"01890a5d-ac96-774b-bcce-b302099a8057","body":{"protocol":"0.5"}})";
constexpr std::string_view kGoldenHash =
    "3d8e31a1c557d23d6d4e7eb0d6d73df5bbb702d6fc79b78dd8e81e563e28caea";

// Length is judged before content. "A" plus valid.substr(2) is 1 + 62 = 63 characters and has a
// bad upper-case digit too, yet it must report WrongLength; "A" plus valid.substr(1) is 64 long
// and so reaches the character check.
TEST(Hash, FromHexChecksLengthFirstThenEveryByte) {
  const std::string valid(kGoldenHash);
  const struct {
    std::string text;
    // Empty means the text must parse.
    std::optional<HashParseError::Kind> error;
  } cases[] = {
      {valid, std::nullopt},
      {std::string(64, '0'), std::nullopt},
      {"", HashParseError::WrongLength},
      {valid.substr(1), HashParseError::WrongLength},
      {"A" + valid.substr(2), HashParseError::WrongLength},  // 63 long with upper case
      {valid + "00", HashParseError::WrongLength},
      {"A" + valid.substr(1), HashParseError::InvalidChar},
      {valid.substr(0, 63) + "F", HashParseError::InvalidChar},
      {valid.substr(0, 63) + "g", HashParseError::InvalidChar},
      {valid.substr(0, 32) + "-" + valid.substr(33), HashParseError::InvalidChar},
      {valid.substr(0, 63) + std::string(1, '\0'), HashParseError::InvalidChar},
  };
  // Failed expectations are followed by continue instead of a fatal assertion, so one bad case
  // doesn't hide the results of the rest.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto hash = Hash::from_hex(c.text);
    if (!c.error) {
      EXPECT_TRUE(hash);
      if (!hash) continue;
      // Formatting the parsed hash must give back the same text, which shows that no digit was
      // dropped or swapped.
      EXPECT_EQ(hash->to_hex(), c.text);
    } else {
      EXPECT_FALSE(hash);
      if (hash) continue;
      EXPECT_EQ(hash.error().kind, *c.error);
    }
  }
  EXPECT_EQ(HashParseError{HashParseError::WrongLength}.message(), "hash must be 64 hex digits");
  EXPECT_EQ(HashParseError{HashParseError::InvalidChar}.message(),
            "hash contains invalid character (must be lowercase hex)");
}

TEST(Hash, NamesBytesByTheirBlake3Digest) {
  const Hash hash = Hash::of(kGoldenFact);
  EXPECT_EQ(hash.to_hex(), kGoldenHash);
  // The first and last bytes match the first and last hex pairs of the golden text, 3d and ea, so
  // the digest is held in reading order.
  EXPECT_EQ(hash.bytes[0], 0x3d);
  EXPECT_EQ(hash.bytes[31], 0xea);
  EXPECT_EQ(Hash::from_hex(hash.to_hex()), hash);
  EXPECT_NE(Hash::of("a"), Hash::of("b"));
}

class BlobStoreTest : public ::testing::Test {
 protected:
  // With verify set, a read also compares the BLAKE3 digest of the bytes with the requested hash.
  // Each call opens the same directory, so stores with different settings can read one deposit.
  BlobStore open(bool verify) {
    auto objects = vault::binstow::ObjectStore::open(cella());
    EXPECT_TRUE(objects);
    return BlobStore(std::move(*objects), verify);
  }
  fs::path cella() const { return dir.path() / "cella"; }
  fs::path deposit(const Hash& hash) const { return cella() / "deposita" / hash.to_hex(); }

  TempDir dir;
};

TEST_F(BlobStoreTest, ReadsVerifiedBlobs) {
  const BlobStore store = open(true);
  const Hash hash = Hash::of(kGoldenFact);
  write_file(deposit(hash) / "meta", mkvault::meta_text(kGoldenFact));
  write_file(deposit(hash) / "bytes", kGoldenFact);
  const auto bytes = store.get(hash);
  ASSERT_TRUE(bytes) << bytes.error().message();
  EXPECT_EQ(*bytes, kGoldenFact);
}

// Each layout stores something under the name of `wanted`; the read must fail exactly so.
TEST_F(BlobStoreTest, FailedChecksMapToBlobErrors) {
  const std::string wanted = "the wanted bytes";
  const std::string other = "some other bytes";
  // Both strings are 16 bytes long, so in the "wrong SHA-256" case the size in the meta file still
  // fits and the digest alone can give the mismatch away. That case even holds the wanted bytes,
  // so the error comes from the meta file, not from the name.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> build;
    BlobError::Kind kind;
    std::string message;
  } cases[] = {
      {"no deposit", [](const fs::path&) {}, BlobError::NotFound, "not found"},
      {"meta and bytes of other bytes",
       [&](const fs::path& d) {
         write_file(d / "meta", mkvault::meta_text(other));
         write_file(d / "bytes", other);
       },
       BlobError::Integrity, "integrity error: stored bytes do not match expected hash"},
      {"wrong size",
       [&](const fs::path& d) {
         write_file(d / "meta", mkvault::meta_text(wanted));
         write_file(d / "bytes", wanted + "!");
       },
       BlobError::Integrity, "integrity error: stored bytes do not match expected hash"},
      {"wrong SHA-256",
       [&](const fs::path& d) {
         write_file(d / "meta", mkvault::meta_text(other));
         write_file(d / "bytes", wanted);
       },
       BlobError::Integrity, "integrity error: stored bytes do not match expected hash"},
      {"malformed meta",
       [&](const fs::path& d) {
         // A single extra newline is enough to make the meta file malformed, and that counts as a
         // Store error, not an Integrity one.
         write_file(d / "meta", mkvault::meta_text(wanted) + "\n");
         write_file(d / "bytes", wanted);
       },
       BlobError::Store, "malformed meta file in cella"},
      {"no bytes file",
       [&](const fs::path& d) { write_file(d / "meta", mkvault::meta_text(wanted)); },
       BlobError::Store, "No such file or directory"},
  };
  const BlobStore store = open(true);
  const Hash hash = Hash::of(wanted);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one hash and so one folder; without this, the "no bytes file" case would
    // find the bytes of the case before it.
    fs::remove_all(deposit(hash));
    c.build(deposit(hash));
    const auto result = store.get(hash);
    EXPECT_FALSE(result);
    if (result) continue;
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_EQ(result.error().message(), c.message);
  }
}

TEST_F(BlobStoreTest, Blake3IsCheckedOnlyWithVerification) {
  const std::string wanted = "the wanted bytes";
  const std::string other = "some other bytes";
  const Hash hash = Hash::of(wanted);
  // Meta and bytes agree with each other and disagree only with the folder's name, so size and
  // SHA-256 pass and the BLAKE3 check is the one left to fail.
  write_file(deposit(hash) / "meta", mkvault::meta_text(other));
  write_file(deposit(hash) / "bytes", other);
  const auto unverified = open(false).get(hash);
  ASSERT_TRUE(unverified);
  EXPECT_EQ(*unverified, other);
  EXPECT_FALSE(open(true).get(hash));
}

TEST_F(BlobStoreTest, PinaxPassesThrough) {
  const BlobStore store = open(true);
  EXPECT_EQ(store.read_pinax("head", 65).error().kind, vault::binstow::PinaxError::NotFound);
  // The file appears after a failed read on the same store, so the earlier NotFound must not be
  // remembered.
  write_file(cella() / "pinakes" / "head", "abc\n");
  EXPECT_EQ(store.read_pinax("head", 65), "abc\n");
}

}  // namespace
