#pragma once
// Opening the vault that the configuration names.

#include <expected>

#include "src/config/config.hpp"
#include "src/errors/app_error.hpp"
#include "vault/cartulor/vault/vault.hpp"

namespace kiv {

// The configuration and the vault it opened, kept together for the length of one call.
struct ConfiguredVault {
  Config config;
  vault::cartulor::Vault vault;
};

// A vault that is not there (any not-found error, or an OS error of that kind) gives NotFound
// "no kiv vault at <path> (run `kiv init` first)"; any other failure its storage error.
std::expected<ConfiguredVault, AppError> open_configured_vault(Config config);

}  // namespace kiv
