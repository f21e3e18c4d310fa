#include "vault/binstow/read_deposit.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

#include "platform/expected/propagate.hpp"
#include "platform/sha256/sha256.hpp"
#include "platform/unicode/utf8.hpp"
#include "vault/binstow/deposit_meta.hpp"
#include "vault/binstow/read_regular_file.hpp"
#include "vault/binstow/validate_name.hpp"

namespace vault::binstow {

namespace {

// A meta text cut at the read limit may end inside a character; only bytes that are ill-formed
// on their own make it an I/O error rather than an overlong, malformed meta file.
bool is_valid_utf8_prefix(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto decoded = platform::unicode::decode_code_point(bytes, pos);
    if (!decoded.valid) {
      const auto lead = static_cast<unsigned char>(bytes[pos]);
      return pos + decoded.length == bytes.size() && lead >= 0xC2 && lead <= 0xF4;
    }
    pos += decoded.length;
  }
  return true;
}

}  // namespace

std::expected<std::string, DepositError> read_deposit(const ObjectStore& store,
                                                      std::string_view name) {
  KIV_TRY_MAP(validate_name(name), DepositError::invalid_name);
  // "<name>/meta", then "<name>/bytes", under the store's handle on deposita/. A valid name has
  // at most 255 bytes and neither "/" nor NUL.
  std::array<char, 256 + sizeof("/bytes")> relative{};
  std::copy(name.begin(), name.end(), relative.begin());
  const auto file = [&](std::string_view leaf) {
    std::copy(leaf.begin(), leaf.end(),
              relative.begin() + static_cast<std::ptrdiff_t>(name.size()));
    relative[name.size() + leaf.size()] = '\0';
    return relative.data();
  };

  std::array<char, kMaxMetaBytes + 1> meta_buffer;
  const auto read = read_regular_file_at(store.deposits_fd(), file("/meta"), meta_buffer);
  if (!read) {
    if (read.error().code == ENOENT) return std::unexpected(DepositError::not_found());
    return std::unexpected(DepositError::io(std::move(read.error())));
  }
  const std::string_view text(meta_buffer.data(), *read);
  const bool overlong = text.size() > kMaxMetaBytes;
  // A meta text that parses is ASCII, so valid UTF-8: the check decides only between the two
  // errors of one that does not.
  const auto meta = overlong ? std::nullopt : parse_deposit_meta(text);
  if (!meta) {
    if (overlong ? !is_valid_utf8_prefix(text) : !platform::unicode::is_valid_utf8(text)) {
      return std::unexpected(DepositError::io(OsError{0, "meta file is not valid UTF-8"}));
    }
    return std::unexpected(DepositError::malformed_meta());
  }

  // One byte beyond the recorded size is enough to tell a longer file.
  auto bytes = KIV_TRY_MAP(
      read_regular_file_at(store.deposits_fd(), file("/bytes"), meta->size + 1), DepositError::io);
  if (bytes.size() != meta->size) return std::unexpected(DepositError::integrity());
  if (platform::sha256::hash(bytes) != meta->sha256) {
    return std::unexpected(DepositError::integrity());
  }
  return bytes;
}

}  // namespace vault::binstow
