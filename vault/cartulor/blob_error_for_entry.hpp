#pragma once
// The vault's error for a failed read of an entry's content blob.

#include <string_view>

#include "vault/cartulor/fact/entry_id.hpp"
#include "vault/cartulor/vault_error.hpp"
#include "vault/hordel/blob_error.hpp"

namespace vault::cartulor {

// A content blob the index names but the store lacks is an integrity failure of the vault, not a
// plain "not found".
VaultError blob_error_for_entry(std::string_view hash_text, const EntryId& entry,
                                const hordel::BlobError& error);

}  // namespace vault::cartulor
