/*
 * Parses the bytes as JSON and fills a State member by member, in the order type, version,
 * previous, added_facts, created_at_ns. The first member that fails ends the read, and the partly
 * filled State is dropped with it. Hashes are decoded from hex here, so a State holds no undecoded
 * hash text.
 */
#include "vault/cartulor/fact/parse_state_blob.hpp"

#include <string>

#include "platform/json/parse.hpp"

namespace vault::cartulor {

std::expected<State, VaultError> parse_state_blob(std::string_view bytes) {
  const auto refuse = [](std::string text) {
    return std::unexpected(VaultError::malformed(std::move(text)));
  };
  const auto parsed = platform::json::parse(bytes);
  if (!parsed) {
    return refuse("state blob is not JSON: " + platform::json::display_parse_error(parsed.error()));
  }
  const auto* blob = parsed->if_object();
  if (blob == nullptr) return refuse("state blob is not an object");

  const auto* type = blob->find("type");
  if (type == nullptr || !type->is_string() || type->as_string() != "state") {
    return refuse("state blob: type != \"state\"");
  }
  const auto* version = blob->find("version");
  if (version == nullptr || version->to_int64() != 1) return refuse("state blob: version != 1");

  State state;
  const auto* previous = blob->find("previous");
  // The member must be there even for the first state: an explicit null means no predecessor,
  // while leaving it out is refused.
  if (previous == nullptr || !(previous->is_null() || previous->is_string())) {
    return refuse("state blob: missing previous");
  }
  if (previous->is_string()) {
    const auto hash = hordel::Hash::from_hex(previous->as_string());
    if (!hash) return refuse("state blob: bad previous: " + std::string(hash.error().message()));
    state.previous = *hash;
  }

  const auto* added = blob->find("added_facts");
  if (added == nullptr || !added->is_array()) return refuse("state blob: missing added_facts");
  state.added_facts.reserve(added->as_array().size());
  // One bad item refuses the whole blob. An empty array is accepted and gives a state that adds no
  // facts.
  for (const auto& item : added->as_array()) {
    if (!item.is_string()) return refuse("state blob: non-string fact hash");
    const auto hash = hordel::Hash::from_hex(item.as_string());
    if (!hash) return refuse("state blob: bad fact hash: " + std::string(hash.error().message()));
    state.added_facts.push_back(*hash);
  }

  const auto* created = blob->find("created_at_ns");
  // A missing member and one that to_int64() cannot give both end as nullopt, so they share one
  // refusal. Zero is a value and passes.
  const auto created_at_ns = created == nullptr ? std::nullopt : created->to_int64();
  if (!created_at_ns) return refuse("state blob: missing created_at_ns");
  state.created_at_ns = *created_at_ns;
  return state;
}

}  // namespace vault::cartulor
