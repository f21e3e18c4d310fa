#pragma once
// The form in which a caller's vault path is looked up: Unicode Normalization Form C, nothing
// else changed. Paths recorded by facts are stored as the facts give them.

#include <expected>
#include <string>
#include <string_view>

#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// Malformed "empty path" or "path contains NUL"; otherwise the NFC text (no case folding, no
// trimming, no treatment of "/" or "..").
std::expected<std::string, VaultError> normalize_path(std::string_view path);

}  // namespace vault::cartulor
