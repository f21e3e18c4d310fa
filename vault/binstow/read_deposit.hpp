#pragma once
// Reading one deposit whole, verified against the length and SHA-256 its meta file records.

#include <expected>
#include <string>
#include <string_view>

#include "vault/binstow/deposit_error.hpp"
#include "vault/binstow/object_store.hpp"

namespace vault::binstow {

// `name` should already have passed validate_name; it is checked again so that no caller can
// reach outside deposita/.
std::expected<std::string, DepositError> read_deposit(const ObjectStore& store,
                                                      std::string_view name);

}  // namespace vault::binstow
