#pragma once
// The vault marker check that follows the model build: the kiv/vault fact must be there and
// speak a protocol this build knows.

#include <expected>

#include "src/errors/app_error.hpp"
#include "src/facts/model.hpp"

namespace kiv {

std::expected<void, AppError> check_vault_protocol(const Model& model);

}  // namespace kiv
