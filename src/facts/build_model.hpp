#pragma once
// The model of one state of an open vault: at the head through the vault's own index, or at an
// earlier state through a snapshot that the model then owns.

#include <expected>
#include <optional>

#include "src/errors/app_error.hpp"
#include "src/facts/model.hpp"
#include "vault/cartulor/vault/vault.hpp"
#include "vault/hordel/hash.hpp"

namespace kiv {

// `vault` must outlive the model. The vault marker is not checked here.
std::expected<Model, AppError> build_model(const vault::cartulor::Vault& vault,
                                           const std::optional<vault::hordel::Hash>& state);

}  // namespace kiv
