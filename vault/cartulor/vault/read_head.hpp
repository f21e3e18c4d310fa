#pragma once
// The head pinax: exactly the 64 lowercase hexadecimal digits of the head state's hash.

#include <expected>
#include <string>

#include "vault/cartulor/vault/vault.hpp"

namespace vault::cartulor {

// NotFound "head pinax (not a vault?)"; Integrity "head pinax bytes are not 64 lowercase hex
// digits" for anything but the 64 digits (a final line feed included).
std::expected<std::string, VaultError> read_head(const Vault& vault);

}  // namespace vault::cartulor
