#pragma once
// Resolving a state reference over a vault's chain of states.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "vault/cartulor/vault/vault.hpp"
#include "vault/cartulor/vault/walk_chain.hpp"

namespace vault::cartulor {

// Parses `text`, reads the head (for every form), then finds the state: the head itself; a full
// hash whose state loads (on or off the head's chain); n steps back; the one state of the head's
// chain with a prefix; or the first state of that chain, from the head back, created at or
// before an instant.
std::expected<hordel::Hash, VaultError> resolve_stateref(const Vault& vault, std::string_view text);

// The hashes whose 64-digit text starts with `prefix`, in chain order.
std::vector<hordel::Hash> states_matching_prefix(const Chain& chain, std::string_view prefix);

// The first link in chain order whose created_at_ns is not after `instant_ns`. Chain order, not
// time order: on a chain whose times do not fall from the head back, the first found wins.
std::optional<ChainLink> first_state_at_or_before(const Chain& chain, std::int64_t instant_ns);

// NotFound "state <hash>"; `error` is discarded.
VaultError state_not_found(const hordel::Hash& hash, const VaultError& error);

}  // namespace vault::cartulor
