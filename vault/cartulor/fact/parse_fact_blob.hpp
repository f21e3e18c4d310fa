#pragma once
// The reader of fact blobs: {"type":"fact","version":1,"kind":...,"entry":...,"body":{...}}.

#include <expected>
#include <string_view>

#include "vault/cartulor/fact/fact.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// Every refusal is Malformed, naming the first rule broken; members other than the five are
// ignored.
std::expected<Fact, VaultError> parse_fact_blob(std::string_view bytes);

}  // namespace vault::cartulor
