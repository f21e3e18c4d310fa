#pragma once
// The grammar of state references: "current", "~" with an optional count (and "+"), a full
// state hash, a hash prefix of 8 to 63 digits, or an ISO-8601 date or date-time.

#include <expected>
#include <string_view>

#include "vault/cartulor/stateref/state_ref.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// No trimming and no case folding. Refusals are Malformed: "not a stateref: ...", "bad relative
// stateref: ...", "hash prefix must be 8..=63 hex digits (or 64 for a full hash): ...", or the
// ISO-8601 reader's error for a text holding "-".
std::expected<StateRef, VaultError> parse_stateref(std::string_view text);

}  // namespace vault::cartulor
