/*
 * Turns the text of a state reference into the hash of one state. The text is parsed and the head
 * read before the form is looked at. The head, full-hash and steps-back forms load at most the
 * states they name or pass through, while a prefix or an instant takes the chain from walk_chain
 * and searches it from the head back.
 */
#include "vault/cartulor/stateref/resolve_stateref.hpp"

#include <string>
#include <unordered_set>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/stateref/parse_stateref.hpp"
#include "vault/cartulor/vault/load_blobs.hpp"

namespace vault::cartulor {
namespace {

// Loads each state it leaves, not the one it arrives at: 2 steps load the head and its predecessor
// and return the hash that predecessor names. With 0 steps the head comes back and nothing is
// loaded.
std::expected<hordel::Hash, VaultError> steps_back(const Vault& vault, const hordel::Hash& head,
                                                   std::uint64_t steps) {
  hordel::Hash current = head;
  // A chain that comes round again would otherwise be stepped along for as long as the count
  // says, which may be 2^64 steps.
  std::unordered_set<hordel::Hash> seen;
  for (std::uint64_t step = 0; step < steps; ++step) {
    // Tested before the load, so only stepping on from a state for the second time fails. On A to
    // B to A, 2 steps return A and a third reports the cycle at A.
    if (!seen.insert(current).second) {
      return std::unexpected(VaultError::integrity("state chain cycle at " + current.to_hex()));
    }
    auto state = KIV_TRY(load_state(vault, current));
    if (!state.previous) {
      return std::unexpected(
          VaultError::not_found("chain has no " + std::to_string(steps) + " predecessors"));
    }
    current = *state.previous;
  }
  return current;
}

}  // namespace

std::expected<hordel::Hash, VaultError> resolve_stateref(const Vault& vault,
                                                         std::string_view text) {
  auto ref = KIV_TRY(parse_stateref(text));
  auto head = KIV_TRY(vault.head());

  if (std::holds_alternative<StateRef::Current>(ref.form)) return head;
  if (const auto* full = std::get_if<StateRef::Hash>(&ref.form)) {
    // The load only proves that the state exists; its contents are dropped.
    if (auto state = load_state(vault, full->hash); !state) {
      return std::unexpected(state_not_found(full->hash, state.error()));
    }
    return full->hash;
  }
  if (const auto* back = std::get_if<StateRef::Back>(&ref.form)) {
    return steps_back(vault, head, back->steps);
  }
  auto chain = KIV_TRY(walk_chain(vault, head));
  if (const auto* prefix = std::get_if<StateRef::Prefix>(&ref.form)) {
    const auto matches = states_matching_prefix(chain, prefix->digits);
    if (matches.empty()) {
      return std::unexpected(VaultError::not_found("no state matches prefix " + prefix->digits));
    }
    if (matches.size() > 1) {
      std::vector<std::string> texts;
      for (const auto& match : matches) texts.push_back(match.to_hex());
      return std::unexpected(VaultError::ambiguous_prefix(prefix->digits, std::move(texts)));
    }
    return matches.front();
  }
  // The four other forms have returned by now. A form added to the variant needs its own branch
  // above, or std::get throws here.
  const auto& at = std::get<StateRef::At>(ref.form);
  if (auto found = first_state_at_or_before(chain, at.instant_ns)) return found->hash;
  return std::unexpected(VaultError::not_found("no state at or before " + std::string(text)));
}

std::vector<hordel::Hash> states_matching_prefix(const Chain& chain, std::string_view prefix) {
  std::vector<hordel::Hash> matches;
  for (const ChainLink& link : chain) {
    // The comparison is exact, so the prefix must be in the lowercase digits that to_hex writes.
    if (link.hash.to_hex().starts_with(prefix)) matches.push_back(link.hash);
  }
  return matches;
}

std::optional<ChainLink> first_state_at_or_before(const Chain& chain, std::int64_t instant_ns) {
  for (const ChainLink& link : chain) {
    // With states created at 300, 100 and 200 from the head back, instant 250 gives the one at
    // 100.
    if (link.state.created_at_ns <= instant_ns) return link;
  }
  return std::nullopt;
}

VaultError state_not_found(const hordel::Hash& hash, const VaultError& /*error*/) {
  return VaultError::not_found("state " + hash.to_hex());
}

}  // namespace vault::cartulor
