/*
 * Pins what the file-backed store accepts, refuses and reports, from name rules and meta grammar
 * up to reading whole deposits and pinakes. The tests lay out files by hand under a temporary
 * directory and read them back through the library, so a broken layout is as easy to build as a
 * good one. The table tests for reading reuse one path and clear it before each case builds its
 * layout. Read errors are compared by their full message text, so rewording one breaks tests here.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/sha256/sha256.hpp"
#include "tests/vault/temp_dir.hpp"
#include "vault/binstow/deposit_meta.hpp"
#include "vault/binstow/object_store.hpp"
#include "vault/binstow/read_deposit.hpp"
#include "vault/binstow/read_pinax.hpp"
#include "vault/binstow/validate_name.hpp"

namespace {

namespace fs = std::filesystem;
using vault::binstow::DepositError;
using vault::binstow::NameError;
using vault::binstow::ObjectStore;
using vault::binstow::PinaxError;
using vault_test::TempDir;
using vault_test::write_file;

// A literal rather than a computed digest: the size 0 case of the grammar test compares it, once
// parsed, with the hash of empty text, which ties platform::sha256 to a fixed value.
constexpr std::string_view kEmptySha256 =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// High nibble first and in lowercase, so byte 0xba becomes "ba"; the meta grammar refuses
// uppercase digits.
std::string sha256_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const auto byte : platform::sha256::hash(bytes)) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

// A listening place for a Unix socket at `path`, which opening refuses (ENXIO) rather than
// reads; the descriptor is closed at once, the socket file stays.
void make_socket(const fs::path& path) {
  // Zeroed because the copy below adds no terminator; the strict size check leaves at least one
  // zero byte after the path.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  ASSERT_LT(text.size(), sizeof(address.sun_path));
  text.copy(address.sun_path, text.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Binding creates the socket file. The result is kept until the descriptor is closed, since a
  // failed ASSERT returns at once.
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::close(fd);
  ASSERT_EQ(bound, 0);
}

// Both lines end in a newline, as the grammar demands. Ten bytes of content give 8 + 72 = 80 bytes
// of meta.
std::string meta_for(std::string_view bytes) {
  return "size " + std::to_string(bytes.size()) + "\nsha256 " + sha256_hex(bytes) + "\n";
}

// Names that break two rules show the order: 255 letters and a slash are 256 octets and count as
// too long, and a slash after a NUL is reported as the slash. Names are octets rather than text,
// so control bytes and 0xff pass.
TEST(ValidateName, ChecksInOrder) {
  const struct {
    // The explicit length of 3 in the NUL cases keeps the whole literal; without it the string
    // would end at the NUL and be just "a", a valid name.
    std::string name;
    std::optional<NameError::Kind> error;
  } cases[] = {
      {"", NameError::Empty},
      {std::string(255, 'a'), std::nullopt},
      {std::string(256, 'a'), NameError::TooLong},
      {std::string(255, 'a') + "/", NameError::TooLong},  // length decides before "/"
      {"a/b", NameError::ContainsSlash},
      {std::string("a\0/", 3), NameError::ContainsSlash},
      {std::string("a\0b", 3), NameError::ContainsNul},
      {".", NameError::DotOrDotDot},
      {"..", NameError::DotOrDotDot},
      {"...", std::nullopt},
      {"head", std::nullopt},
      {"sp ace\\\x01\xff", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = vault::binstow::validate_name(c.name);
    if (!c.error) {
      EXPECT_TRUE(result);
      // EXPECT does not stop the test, so the loop moves on itself rather than read a value that
      // is not there.
      if (!result) continue;
      EXPECT_EQ(*result, c.name);
    } else {
      EXPECT_FALSE(result);
      if (result) continue;
      EXPECT_EQ(result.error().kind, *c.error);
    }
  }
}

TEST(ValidateName, Messages) {
  EXPECT_EQ(NameError{NameError::Empty}.message(), "name is empty");
  EXPECT_EQ(NameError{NameError::TooLong}.message(), "name exceeds 255 octets");
  EXPECT_EQ(NameError{NameError::ContainsSlash}.message(), "name contains '/'");
  EXPECT_EQ(NameError{NameError::ContainsNul}.message(), "name contains NUL");
  EXPECT_EQ(NameError{NameError::DotOrDotDot}.message(), "name is '.' or '..'");
}

// A value has one spelling: no sign, no leading zero, single spaces, bare newlines, lowercase
// digest, size before sha256 and nothing after the last newline. A lone 0 is still a valid size.
TEST(DepositMeta, Grammar) {
  const std::string digest = sha256_hex("abc");
  // The same digest with its first eight digits in uppercase, so only the case can be at fault.
  const std::string upper = "BA7816BF" + digest.substr(8);
  const struct {
    std::string text;
    // Empty when the text must be refused. The top size is 2^63 - 1; one more is refused although
    // it fits an unsigned 64-bit integer, and 18446744073709551616 is 2^64, which would wrap to 0.
    std::optional<std::uint64_t> size;
  } cases[] = {
      {"size 3\nsha256 " + digest + "\n", 3},
      {"size 0\nsha256 " + std::string(kEmptySha256) + "\n", 0},
      {"size 9223372036854775807\nsha256 " + digest + "\n", 9223372036854775807ull},
      {"size 9223372036854775808\nsha256 " + digest + "\n", std::nullopt},
      {"size 18446744073709551616\nsha256 " + digest + "\n", std::nullopt},
      {"size 007\nsha256 " + digest + "\n", std::nullopt},
      {"size 00\nsha256 " + digest + "\n", std::nullopt},
      {"size +3\nsha256 " + digest + "\n", std::nullopt},
      {"size \nsha256 " + digest + "\n", std::nullopt},
      {"size  3\nsha256 " + digest + "\n", std::nullopt},
      {"size 3 \nsha256 " + digest + "\n", std::nullopt},
      {"Size 3\nsha256 " + digest + "\n", std::nullopt},
      {"size 3\r\nsha256 " + digest + "\r\n", std::nullopt},
      {"size 3\nsha256 " + digest, std::nullopt},
      {"size 3\nsha256 " + digest + "\n\n", std::nullopt},
      {"size 3\nsha256 " + upper + "\n", std::nullopt},
      {"size 3\nsha256 " + digest.substr(1) + "\n", std::nullopt},
      {"size 3\nsha256 " + digest + "0\n", std::nullopt},
      {"sha256 " + digest + "\nsize 3\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto meta = vault::binstow::parse_deposit_meta(c.text);
    EXPECT_EQ(meta.has_value(), c.size.has_value());
    if (meta.has_value() != c.size.has_value()) continue;
    if (meta) {
      EXPECT_EQ(meta->size, *c.size);
      // Parsing compares the size with no bytes, so the digest of "abc" may stand beside a size of
      // 9223372036854775807.
      EXPECT_EQ(meta->sha256, platform::sha256::hash(c.size == 0 ? "" : "abc"));
    }
  }
}

// Gives each test a fresh store in its own temporary directory. A fatal failure in SetUp keeps the
// test body from running, so tests may dereference store unchecked.
class ObjectStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = ObjectStore::open(dir.path() / "cella");
    ASSERT_TRUE(opened) << opened.error().text;
    store.emplace(std::move(*opened));
  }
  fs::path deposit(std::string_view name = "blob") const {
    return dir.path() / "cella" / "deposita" / name;
  }

  // Declared before store, so it is destroyed after it.
  TempDir dir;
  std::optional<ObjectStore> store;
};

TEST_F(ObjectStoreTest, OpenCreatesTheFourDirectoriesAndKeepsWhatIsThere) {
  for (const char* name : {"deposita", "pinakes", "pinax-locks", "tmp"}) {
    EXPECT_TRUE(fs::is_directory(dir.path() / "cella" / name)) << name;
  }
  write_file(dir.path() / "cella" / "pinakes" / "head", "x");
  auto again = ObjectStore::open(dir.path() / "cella");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->root(), dir.path() / "cella");
  EXPECT_EQ(vault_test::read_file(dir.path() / "cella" / "pinakes" / "head"), "x");
}

TEST_F(ObjectStoreTest, OpenStopsAtTheFirstDirectoryThatFails) {
  const fs::path root = dir.path() / "other";
  // A plain file takes the place of the second directory, so deposita is made before the failure
  // and the last two are not reached.
  write_file(root / "pinakes", "a file where a directory belongs");
  const auto opened = ObjectStore::open(root);
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.error().code, 0);
  EXPECT_FALSE(opened.error().text.empty());
  EXPECT_TRUE(fs::is_directory(root / "deposita"));
  EXPECT_FALSE(fs::exists(root / "pinax-locks"));
  EXPECT_FALSE(fs::exists(root / "tmp"));
}

// One deposit layout per case, built under deposita/blob, and the exact outcome of reading it.
TEST_F(ObjectStoreTest, ReadDepositLayouts) {
  const std::string content = "some bytes";
  const std::string meta = meta_for(content);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> build;
    // Not looked at when message is empty, so Io in those rows is a filler.
    DepositError::Kind kind;
    std::string message;  // empty when the read succeeds with `content`
  } cases[] = {
      {"valid",
       [&](const fs::path& d) {
         write_file(d / "meta", meta);
         write_file(d / "bytes", content);
       },
       DepositError::Io, ""},
      {"no deposit directory", [](const fs::path&) {}, DepositError::NotFound, "not found"},
      {"directory without meta", [](const fs::path& d) { fs::create_directories(d); },
       DepositError::NotFound, "not found"},
      {"meta without bytes", [&](const fs::path& d) { write_file(d / "meta", meta); },
       DepositError::Io, "No such file or directory"},
      {"malformed meta",
       [&](const fs::path& d) {
         // The true meta starts with "size 10"; replacing its first five characters with "size 0"
         // gives "size 010", which fails on the leading zero.
         write_file(d / "meta", "size 0" + meta.substr(5));
         write_file(d / "bytes", content);
       },
       DepositError::MalformedMeta, "malformed meta file in cella"},
      {"overlong meta",
       [&](const fs::path& d) {
         write_file(d / "meta", meta + std::string(200, 'x'));
         write_file(d / "bytes", content);
       },
       DepositError::MalformedMeta, "malformed meta file in cella"},
      {"overlong meta cut inside a character",
       [&](const fs::path& d) {
         // The 80 bytes of meta are padded to 97, the length of the longest text the grammar
         // accepts (a 19-digit size). The first byte of é is then byte 98 and the second falls
         // past the limit; the half character must count as overlong meta, not as bad UTF-8.
         std::string text = meta;
         while (text.size() < 97) text += 'x';
         write_file(d / "meta", text + "\xc3\xa9");  // é straddles the read limit
         write_file(d / "bytes", content);
       },
       DepositError::MalformedMeta, "malformed meta file in cella"},
      {"meta not UTF-8",
       [&](const fs::path& d) {
         // 0xff occurs in no UTF-8 text. The encoding is judged before the grammar, hence Io and
         // not MalformedMeta.
         write_file(d / "meta", "size 1\xff\n");
         write_file(d / "bytes", content);
       },
       DepositError::Io, "meta file is not valid UTF-8"},
      {"bytes one longer",
       [&](const fs::path& d) {
         write_file(d / "meta", meta);
         write_file(d / "bytes", content + "!");
       },
       DepositError::Integrity, "integrity error: stored digest does not match bytes"},
      {"bytes one shorter",
       [&](const fs::path& d) {
         write_file(d / "meta", meta);
         write_file(d / "bytes", content.substr(1));
       },
       DepositError::Integrity, "integrity error: stored digest does not match bytes"},
      {"wrong digest",
       [&](const fs::path& d) {
         // Also ten bytes, so the size agrees and only the digest can tell.
         write_file(d / "meta", meta);
         write_file(d / "bytes", "SOME BYTES");
       },
       DepositError::Integrity, "integrity error: stored digest does not match bytes"},
      {"meta is a FIFO",
       [&](const fs::path& d) {
         fs::create_directories(d);
         // A plain blocking open of a FIFO for reading waits for a writer. None comes here, so a
         // reader that did so would hang the test.
         ASSERT_EQ(::mkfifo((d / "meta").c_str(), 0600), 0);
         write_file(d / "bytes", content);
       },
       DepositError::Io, "not a regular file"},
      {"bytes is a FIFO",
       [&](const fs::path& d) {
         write_file(d / "meta", meta);
         ASSERT_EQ(::mkfifo((d / "bytes").c_str(), 0600), 0);
       },
       DepositError::Io, "not a regular file"},
      {"meta links to /dev/zero",
       [&](const fs::path& d) {
         fs::create_directories(d);
         fs::create_symlink("/dev/zero", d / "meta");
         write_file(d / "bytes", content);
       },
       DepositError::Io, "not a regular file"},
      {"bytes links to /dev/zero",
       [&](const fs::path& d) {
         // The largest size the grammar accepts, so it gives the reader no useful bound on an
         // endless device; the refusal has to come from the kind of file.
         write_file(d / "meta", "size 9223372036854775807\nsha256 " + sha256_hex("") + "\n");
         fs::create_symlink("/dev/zero", d / "bytes");
       },
       DepositError::Io, "not a regular file"},
      {"meta is a socket",
       [&](const fs::path& d) {
         fs::create_directories(d);
         make_socket(d / "meta");
         write_file(d / "bytes", content);
       },
       DepositError::Io, "not a regular file"},
      {"bytes is a socket",
       [&](const fs::path& d) {
         write_file(d / "meta", meta);
         make_socket(d / "bytes");
       },
       DepositError::Io, "not a regular file"},
      {"bytes is a directory",
       [&](const fs::path& d) {
         write_file(d / "meta", meta);
         fs::create_directories(d / "bytes");
       },
       DepositError::Io, "not a regular file"},
      {"meta is a directory",
       [&](const fs::path& d) {
         fs::create_directories(d / "meta");
         write_file(d / "bytes", content);
       },
       DepositError::Io, "not a regular file"},
      {"meta links to a regular file",
       [&](const fs::path& d) {
         write_file(d / "real-meta", meta);
         fs::create_symlink(d / "real-meta", d / "meta");
         write_file(d / "bytes", content);
       },
       DepositError::Io, ""},
      {"bytes links to a regular file",
       [&](const fs::path& d) {
         write_file(d / "meta", meta);
         write_file(d / "real-bytes", content);
         // A relative target is looked up from the directory holding the link, here the deposit,
         // not from the working directory.
         fs::create_symlink("real-bytes", d / "bytes");
       },
       DepositError::Io, ""},
      {"bytes is a dangling link",
       [&](const fs::path& d) {
         write_file(d / "meta", meta);
         fs::create_symlink("nowhere", d / "bytes");
       },
       DepositError::Io, "No such file or directory"},
      {"meta is a dangling link",
       [&](const fs::path& d) {
         fs::create_directories(d);
         // A link to nothing counts as no meta, and without meta there is no deposit, so this is
         // NotFound where dangling bytes are Io.
         fs::create_symlink(d / "nowhere", d / "meta");
       },
       DepositError::NotFound, "not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must start with nothing at the path. remove_all deletes links themselves and not
    // their targets, so /dev/zero is left alone.
    fs::remove_all(deposit());
    c.build(deposit());
    const auto result = vault::binstow::read_deposit(*store, "blob");
    if (c.message.empty()) {
      // The streamed message is evaluated only when the check fails, so error() is not called on a
      // success.
      EXPECT_TRUE(result) << result.error().message();
      if (!result) continue;
      EXPECT_EQ(*result, content);
    } else {
      EXPECT_FALSE(result);
      if (result) continue;
      EXPECT_EQ(result.error().kind, c.kind);
      EXPECT_EQ(result.error().message(), c.message);
    }
  }
}

TEST_F(ObjectStoreTest, EmptyDepositReads) {
  write_file(deposit() / "meta", "size 0\nsha256 " + std::string(kEmptySha256) + "\n");
  write_file(deposit() / "bytes", "");
  const auto result = vault::binstow::read_deposit(*store, "blob");
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, "");
}

TEST_F(ObjectStoreTest, NamesOutsideTheStoreAreRefused) {
  // Taken as a path, deposita/.. is cella itself, so these two files make a complete deposit
  // there. The refusal must therefore come from the name check and not from missing files.
  write_file(dir.path() / "cella" / "meta", meta_for("x"));
  write_file(dir.path() / "cella" / "bytes", "x");
  const auto deposit = vault::binstow::read_deposit(*store, "..");
  ASSERT_FALSE(deposit);
  EXPECT_EQ(deposit.error().message(), "invalid name: name is '.' or '..'");
  const auto pinax = vault::binstow::read_pinax(*store, "../deposita", 65);
  ASSERT_FALSE(pinax);
  EXPECT_EQ(pinax.error().message(), "invalid name: name contains '/'");
}

// The bytes come back as they stand, untrimmed and unchecked for hex. A long file is cut at the
// given limit without an error, so 1000 letters are read as 65.
TEST_F(ObjectStoreTest, ReadPinaxLayouts) {
  const fs::path head = dir.path() / "cella" / "pinakes" / "head";
  const struct {
    const char* name;
    std::function<void()> build;
    std::string content;  // expected content when `message` is empty
    std::string message;
  } cases[] = {
      {"missing", [] {}, "", "not found"},
      {"any bytes, unchecked", [&] { write_file(head, "  not hex \n\r"); }, "  not hex \n\r", ""},
      {"empty", [&] { write_file(head, ""); }, "", ""},
      {"cut at the limit", [&] { write_file(head, std::string(1000, 'a')); }, std::string(65, 'a'),
       ""},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(head.c_str(), 0600), 0); }, "", "not a regular file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", head); }, "",
       "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(head);
    c.build();
    const auto result = vault::binstow::read_pinax(*store, "head", 65);
    if (c.message.empty()) {
      EXPECT_TRUE(result) << result.error().message();
      if (!result) continue;
      EXPECT_EQ(*result, c.content);
    } else {
      EXPECT_FALSE(result);
      if (result) continue;
      EXPECT_EQ(result.error().message(), c.message);
      // The table has no column for the kind: "not found" goes with NotFound, and the other
      // failures here are Io.
      EXPECT_EQ(result.error().kind,
                c.message == "not found" ? PinaxError::NotFound : PinaxError::Io);
    }
  }
}

TEST(PinaxError, Messages) {
  EXPECT_EQ(PinaxError::integrity().message(),
            "integrity error: stored digest does not match bytes");
  EXPECT_EQ(PinaxError::invalid_name(NameError{NameError::Empty}).message(),
            "invalid name: name is empty");
  // The system's text stands alone, without a prefix such as the other two messages carry.
  EXPECT_EQ(PinaxError::io(vault::binstow::OsError::from_errno(EACCES)).message(),
            "Permission denied");
}

}  // namespace
