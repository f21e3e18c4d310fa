#pragma once
// Writing one fact into the index: its row in facts, its entry, and the side table its kind
// feeds (MIME type, file-system metadata, paths, content blob).

#include <cstdint>
#include <expected>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/fact/fact.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// `state_ns` is the created_at_ns of the state that adds the fact. Opens no transaction: the
// caller groups the facts of one state.
std::expected<void, VaultError> index_fact(platform::sqlite::Connection& db, const Fact& fact,
                                           std::int64_t state_ns);
// The same, for a caller that has just indexed a fact of `known` in the same transaction: its
// row in entries is there, so the entry's INSERT OR IGNORE, which could only be ignored, is left
// out when the fact is about the same entry.
std::expected<void, VaultError> index_fact(platform::sqlite::Connection& db, const Fact& fact,
                                           std::int64_t state_ns, const EntryId* known);

}  // namespace vault::cartulor
