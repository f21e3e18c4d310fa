/*
 * Opens the vault at the configured path and returns it together with the configuration, folding
 * the failures that mean an absent vault into one not-found message and passing the others on as
 * storage errors.
 */
#include "src/facts/open_configured_vault.hpp"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/unicode/utf8.hpp"
#include "vault/cartulor/vault/open_vault.hpp"

namespace kiv {

std::expected<ConfiguredVault, AppError> open_configured_vault(Config config) {
  auto opened = vault::cartulor::open_vault(std::filesystem::path(config.vault));
  // `config` is moved only on success, because the message below still reads `config.vault`.
  if (opened) return ConfiguredVault{std::move(config), std::move(*opened)};

  using vault::cartulor::VaultError;
  const VaultError& error = opened.error();
  if (error.kind == VaultError::NotFound ||
      (error.kind == VaultError::Io && error.os.code == ENOENT)) {
    // The storage layer's own text is not shown: a missing vault is one condition to the user.
    return std::unexpected(AppError::not_found("no kiv vault at " +
                                               platform::unicode::sanitize_utf8(config.vault) +
                                               " (run `kiv init` first)"));
  }
  // `error` refers into `opened`, so this move has to follow its last use.
  return std::unexpected(AppError::from_vault_error(std::move(opened.error())));
}

}  // namespace kiv
