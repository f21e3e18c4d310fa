#pragma once
// Fact bodies hold integers only: a float would not survive the index's text form unchanged.

#include <expected>

#include "platform/json/value.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// Walks the body depth-first in member and item order. At the first number that is not an
// integer: Malformed "fact blob: non-integer number in body: " and that number as the compact
// writer prints it.
std::expected<void, VaultError> check_body_numbers(const platform::json::Object& body);

}  // namespace vault::cartulor
