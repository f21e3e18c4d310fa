#pragma once
// Loading the chain's blobs by hash: a state blob parsed, a fact blob as verified bytes.

#include <expected>
#include <string>

#include "vault/cartulor/fact/state.hpp"
#include "vault/cartulor/vault/vault.hpp"

namespace vault::cartulor {

// NotFound or Integrity "state <hash>", Substrate for other store failures; a blob that does not
// parse gives parse_state_blob's Malformed error.
std::expected<State, VaultError> load_state(const Vault& vault, const hordel::Hash& hash);

// As load_state with "fact <hash>"; the bytes are returned unparsed.
std::expected<std::string, VaultError> load_fact(const Vault& vault, const hordel::Hash& hash);

}  // namespace vault::cartulor
