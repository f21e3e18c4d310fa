#pragma once
// A row of the facts table turned back into a Fact.

#include <expected>
#include <string_view>

#include "vault/cartulor/fact/fact.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// The entry id must parse (its Malformed error is returned as it is) and the body must be a JSON
// object (else Index "fact body from JSON: ..." or "fact body is not an object"). The kind and
// the body's numbers were checked when the fact was indexed and are not checked again.
std::expected<Fact, VaultError> fact_from_row(std::string_view entry_id, std::string_view kind,
                                              std::string_view body);

}  // namespace vault::cartulor
