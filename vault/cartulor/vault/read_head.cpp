#include "vault/cartulor/vault/read_head.hpp"

namespace vault::cartulor {

std::expected<std::string, VaultError> read_head(const Vault& vault) {
  // One byte beyond the 64 digits is enough to tell a longer pinax apart without reading it all.
  auto bytes = vault.blobs().read_pinax("head", 65);
  if (!bytes) {
    switch (bytes.error().kind) {
      case binstow::PinaxError::NotFound:
        return std::unexpected(VaultError::not_found("head pinax (not a vault?)"));
      case binstow::PinaxError::Integrity:
        return std::unexpected(VaultError::integrity("head pinax failed verification"));
      default:
        return std::unexpected(VaultError::substrate(bytes.error().message()));
    }
  }
  bool digits = bytes->size() == 64;
  for (const char c : *bytes) digits = digits && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
  if (!digits) {
    return std::unexpected(
        VaultError::integrity("head pinax bytes are not 64 lowercase hex digits"));
  }
  return std::move(*bytes);
}

}  // namespace vault::cartulor
