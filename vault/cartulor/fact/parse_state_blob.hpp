#pragma once
// The reader of state blobs:
// {"type":"state","version":1,"previous":null|"<hash>","added_facts":[...],"created_at_ns":N}.

#include <expected>
#include <string_view>

#include "vault/cartulor/fact/state.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// Every refusal is Malformed, naming the first rule broken; other members are ignored.
std::expected<State, VaultError> parse_state_blob(std::string_view bytes);

}  // namespace vault::cartulor
