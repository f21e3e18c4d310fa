#pragma once
// One state of the vault's chain: the facts it adds and the state before it.

#include <cstdint>
#include <optional>
#include <vector>

#include "vault/hordel/hash.hpp"

namespace vault::cartulor {

struct State {
  std::optional<hordel::Hash> previous;   // none for the first state of the vault
  std::vector<hordel::Hash> added_facts;  // in the blob's order, repeats kept
  std::int64_t created_at_ns = 0;

  bool operator==(const State&) const = default;
};

}  // namespace vault::cartulor
