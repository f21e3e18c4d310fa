#pragma once
// The reads behind the model build, through one view of the vault (its own index at the head, or
// a snapshot at an earlier state), in their fixed order. The first failed read ends it.

#include <expected>

#include "src/errors/app_error.hpp"
#include "src/facts/model_listings.hpp"
#include "vault/cartulor/vault/vault_reads.hpp"

namespace kiv {

// Callers that read a shared index.db wrap this in one read transaction, so that a writer
// committing between two reads cannot give listings of two states.
std::expected<ModelListings, AppError> read_model_listings(const vault::cartulor::VaultReads& view);

}  // namespace kiv
