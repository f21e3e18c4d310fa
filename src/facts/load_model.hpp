#pragma once
// The model of one call: at the state that `at` names, or at the head, with the vault marker
// checked.

#include <expected>

#include "src/errors/app_error.hpp"
#include "src/facts/load_options.hpp"
#include "src/facts/model.hpp"
#include "vault/cartulor/vault/vault.hpp"

namespace kiv {

// `vault` must outlive the model.
std::expected<Model, AppError> load_model(const vault::cartulor::Vault& vault,
                                          const LoadOptions& options);

}  // namespace kiv
