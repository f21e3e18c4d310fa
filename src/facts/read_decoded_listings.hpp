#pragma once
// The model's listings read from the index's rows and decoded from the bodies' text directly,
// with the results and the errors of read_model_listings followed by decode_listings.

#include <expected>
#include <optional>

#include "src/errors/app_error.hpp"
#include "src/facts/decoded_listings.hpp"
#include "vault/cartulor/vault/vault_reads.hpp"

namespace kiv {

// None when the view cannot list its rows in one pass; the caller then takes the generic route.
// Callers wrap it in one read transaction, as read_model_listings.
std::expected<std::optional<DecodedListings>, AppError> read_decoded_listings(
    const vault::cartulor::VaultReads& view);

}  // namespace kiv
