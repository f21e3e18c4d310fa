#pragma once
// The rule for fact kinds: a namespace, one "/", and a name, each of A-Z, a-z, 0-9 and "-".

#include <expected>
#include <string_view>

#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// Refusal: Malformed "invalid fact kind: " followed by `kind` unchanged.
std::expected<void, VaultError> validate_kind(std::string_view kind);

}  // namespace vault::cartulor
