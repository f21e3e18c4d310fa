/*
 * Refuses an empty path or one holding a NUL, then returns the NFC conversion's result as it
 * stands, an error from it included.
 */
#include "vault/cartulor/index/normalize_path.hpp"

#include "platform/unicode/normalization.hpp"

namespace vault::cartulor {

std::expected<std::string, VaultError> normalize_path(std::string_view path) {
  if (path.empty()) return std::unexpected(VaultError::malformed("empty path"));
  if (path.find('\0') != std::string_view::npos) {
    return std::unexpected(VaultError::malformed("path contains NUL"));
  }
  return platform::unicode::to_nfc(path);
}

}  // namespace vault::cartulor
