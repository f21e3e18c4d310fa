/*
 * Turns the text of a JSON description into a VaultDescription, or into one error text that names
 * the place and the fault. parse_description parses the JSON and hands it to read_description,
 * which reads the states in order through read_state, and that in turn reads the facts and blobs
 * of its state. The object readers refuse unknown keys before they read members, and return at the
 * first error, which callers pass up unchanged. Rules that need the whole vault, unique blob names
 * and a head index in range, are checked once all states are read.
 */
#include "tools/mkvault/description.hpp"

#include <initializer_list>
#include <set>
#include <utility>

#include "platform/json/parse.hpp"
#include "tools/mkvault/base64_decode.hpp"

namespace mkvault {

namespace {

using platform::json::Object;
using platform::json::Value;

// A description error: where it is, then what is wrong.
std::unexpected<std::string> fail(const std::string& where, const std::string& what) {
  return std::unexpected(where + ": " + what);
}

// Refuses members outside `known`, so a misspelt option is not silently ignored.
std::expected<void, std::string> check_keys(const Object& object, const std::string& where,
                                            std::initializer_list<std::string_view> known) {
  // Reports the first unknown member in the object's own order. A missing key passes here; the
  // callers decide which keys are required.
  for (const auto& member : object) {
    bool found = false;
    for (const auto key : known) found = found || member.key == key;
    if (!found) return fail(where, "unknown key '" + member.key + "'");
  }
  return {};
}

std::expected<std::optional<std::string>, std::string> optional_string(const Object& object,
                                                                       std::string_view key,
                                                                       const std::string& where) {
  // Three outcomes: an absent key gives an empty optional, a string gives its text, and any other
  // type is an error. A JSON null is therefore an error and not the same as leaving the key out.
  const Value* value = object.find(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) {
    // Appended piece by piece: g++ 12 at -O3 misreads "'" + std::string(key) as an overlapping
    // copy (-Wrestrict).
    std::string what = "'";
    what.append(key).append("' must be a string");
    return fail(where, what);
  }
  return value->as_string();
}

std::expected<Damage, std::string> read_damage(const Object& object, const std::string& where) {
  auto text = optional_string(object, "damage", where);
  if (!text) return std::unexpected(text.error());
  // An absent "damage" means an intact deposit. The table has no name for Damage::None, so
  // spelling out "none" is an error.
  if (!*text) return Damage::None;
  static constexpr std::pair<std::string_view, Damage> kNames[] = {
      {"missing", Damage::Missing}, {"no_bytes", Damage::NoBytes}, {"meta", Damage::Meta},
      {"size", Damage::Size},       {"sha256", Damage::Sha256},    {"blake3", Damage::Blake3},
  };
  for (const auto& [name, damage] : kNames) {
    if (**text == name) return damage;
  }
  return fail(where, "unknown damage '" + **text + "'");
}

// "raw" (a text) or "raw_base64" (any bytes), at most one of them.
std::expected<std::optional<std::string>, std::string> read_raw(const Object& object,
                                                                const std::string& where) {
  auto raw = optional_string(object, "raw", where);
  if (!raw) return raw;
  auto encoded = optional_string(object, "raw_base64", where);
  if (!encoded) return encoded;
  if (*raw && *encoded) return fail(where, "'raw' and 'raw_base64' exclude each other");
  // At this point at most `raw` is set. It may be nullopt as well, which tells the caller that
  // neither key was given.
  if (!*encoded) return raw;
  auto bytes = base64_decode(**encoded);
  if (!bytes) return fail(where, "'raw_base64' is not base64");
  return bytes;
}

std::expected<FactDescription, std::string> read_fact(const Value& json, const std::string& where) {
  const Object* object = json.if_object();
  if (object == nullptr) return fail(where, "a fact must be an object");
  if (auto keys =
          check_keys(*object, where, {"kind", "entry", "body", "raw", "raw_base64", "damage"});
      !keys) {
    return std::unexpected(keys.error());
  }
  FactDescription fact;
  auto damage = read_damage(*object, where);
  if (!damage) return std::unexpected(damage.error());
  fact.damage = *damage;
  auto raw = read_raw(*object, where);
  if (!raw) return std::unexpected(raw.error());
  fact.raw = std::move(*raw);
  // Damage was read before this branch, so a raw fact can be damaged as well. The other three keys
  // are refused by presence alone; their values are not looked at.
  if (fact.raw) {
    if (object->contains("kind") || object->contains("entry") || object->contains("body")) {
      return fail(where, "a raw fact takes no kind, entry or body");
    }
    return fact;
  }
  auto kind = optional_string(*object, "kind", where);
  if (!kind) return std::unexpected(kind.error());
  auto entry = optional_string(*object, "entry", where);
  if (!entry) return std::unexpected(entry.error());
  // Only presence is checked: the texts of kind and entry are taken as they stand. A missing body
  // is no error and leaves the default Object.
  if (!*kind || !*entry) return fail(where, "a fact needs 'kind' and 'entry' (or 'raw')");
  fact.kind = std::move(**kind);
  fact.entry = std::move(**entry);
  if (const Value* body = object->find("body")) {
    if (!body->is_object()) return fail(where, "'body' must be an object");
    fact.body = body->as_object();
  }
  return fact;
}

std::expected<BlobDescription, std::string> read_blob(const Value& json, const std::string& where) {
  const Object* object = json.if_object();
  if (object == nullptr) return fail(where, "a blob must be an object");
  if (auto keys = check_keys(*object, where, {"name", "text", "base64", "damage"}); !keys) {
    return std::unexpected(keys.error());
  }
  BlobDescription blob;
  auto name = optional_string(*object, "name", where);
  if (!name) return std::unexpected(name.error());
  if (!*name) return fail(where, "a blob needs a 'name'");
  blob.name = std::move(**name);
  auto damage = read_damage(*object, where);
  if (!damage) return std::unexpected(damage.error());
  blob.damage = *damage;
  auto text = optional_string(*object, "text", where);
  if (!text) return std::unexpected(text.error());
  auto encoded = optional_string(*object, "base64", where);
  if (!encoded) return std::unexpected(encoded.error());
  // True when both are given or both are missing. Past this point exactly one is set, which the
  // dereference of `encoded` in the else branch relies on.
  if (text->has_value() == encoded->has_value()) {
    return fail(where, "a blob needs exactly one of 'text' and 'base64'");
  }
  if (*text) {
    blob.bytes = std::move(**text);
  } else {
    auto bytes = base64_decode(**encoded);
    if (!bytes) return fail(where, "'base64' is not base64");
    blob.bytes = std::move(*bytes);
  }
  return blob;
}

std::expected<StateDescription, std::string> read_state(const Value& json, std::size_t position,
                                                        const std::string& where) {
  const Object* object = json.if_object();
  if (object == nullptr) return fail(where, "a state must be an object");
  if (auto keys = check_keys(
          *object, where,
          {"created_at_ns", "facts", "blobs", "previous", "raw", "raw_base64", "damage"});
      !keys) {
    return std::unexpected(keys.error());
  }
  StateDescription state;
  // The default time follows from the place in the array: position 2 gives
  // 1'700'000'002'000'000'000. An explicit created_at_ns replaces it for this state only and does
  // not shift the later ones.
  state.created_at_ns = kFirstStateNs + static_cast<std::int64_t>(position) * kStateStepNs;
  if (const Value* created = object->find("created_at_ns")) {
    const auto ns = created->to_int64();
    if (!ns) return fail(where, "'created_at_ns' must be a signed 64-bit integer");
    state.created_at_ns = *ns;
  }
  // Taken without a type check. A JSON null counts as given: it sets the optional to a null value,
  // unlike a missing key.
  if (const Value* previous = object->find("previous")) state.previous = *previous;
  auto damage = read_damage(*object, where);
  if (!damage) return std::unexpected(damage.error());
  state.damage = *damage;
  auto raw = read_raw(*object, where);
  if (!raw) return std::unexpected(raw.error());
  state.raw = std::move(*raw);

  if (const Value* facts = object->find("facts")) {
    if (!facts->is_array()) return fail(where, "'facts' must be an array");
    for (std::size_t i = 0; i < facts->as_array().size(); ++i) {
      auto fact = read_fact(facts->as_array()[i], where + ".facts[" + std::to_string(i) + "]");
      if (!fact) return std::unexpected(fact.error());
      state.facts.push_back(std::move(*fact));
    }
  }
  if (const Value* blobs = object->find("blobs")) {
    if (!blobs->is_array()) return fail(where, "'blobs' must be an array");
    for (std::size_t i = 0; i < blobs->as_array().size(); ++i) {
      auto blob = read_blob(blobs->as_array()[i], where + ".blobs[" + std::to_string(i) + "]");
      if (!blob) return std::unexpected(blob.error());
      state.blobs.push_back(std::move(*blob));
    }
  }
  // Blobs stay allowed beside a raw state, and so does an empty "facts" array. created_at_ns is
  // tested through the object because the field holds a value either way, be it the default.
  if (state.raw && (state.previous || !state.facts.empty() || object->contains("created_at_ns"))) {
    return fail(where, "a raw state takes no facts, previous or created_at_ns");
  }
  return state;
}

}  // namespace

std::expected<VaultDescription, std::string> read_description(const Value& json) {
  const Object* object = json.if_object();
  if (object == nullptr) return fail("description", "must be an object");
  if (auto keys = check_keys(*object, "description", {"states", "head"}); !keys) {
    return std::unexpected(keys.error());
  }
  VaultDescription vault;
  if (const Value* states = object->find("states")) {
    if (!states->is_array()) return fail("description", "'states' must be an array");
    for (std::size_t i = 0; i < states->as_array().size(); ++i) {
      auto state = read_state(states->as_array()[i], i, "states[" + std::to_string(i) + "]");
      if (!state) return std::unexpected(state.error());
      vault.states.push_back(std::move(*state));
    }
  }

  // Names must be unique across the vault and not just within a state, because a placeholder
  // refers to a blob by name alone. A name used in states[0] and again in states[2] is reported at
  // states[2].
  std::set<std::string> names;
  for (std::size_t i = 0; i < vault.states.size(); ++i) {
    for (const auto& blob : vault.states[i].blobs) {
      if (!names.insert(blob.name).second) {
        return fail("states[" + std::to_string(i) + "]", "blob name '" + blob.name + "' repeats");
      }
    }
  }

  const Value* head = object->find("head");
  if (head == nullptr) {
    // Without "head" the last state becomes the head. With no states either, the default
    // Kind::Absent stands, and the test keeps size() - 1 from wrapping round at zero.
    if (!vault.states.empty()) {
      vault.head = {HeadDescription::Kind::State, vault.states.size() - 1, {}};
    }
  } else if (head->is_null()) {
    vault.head = {HeadDescription::Kind::Absent, 0, {}};
  } else if (head->is_string()) {
    vault.head = {HeadDescription::Kind::Text, 0, head->as_string()};
  } else {
    // With three states the indexes 0 to 2 pass and 3 is refused; with no states every number is
    // refused.
    const auto index = head->to_uint64();
    if (!index || *index >= vault.states.size()) {
      return fail("head", "must be null, a text or the index of a state");
    }
    vault.head = {HeadDescription::Kind::State, static_cast<std::size_t>(*index), {}};
  }
  return vault;
}

std::expected<VaultDescription, std::string> parse_description(std::string_view text) {
  auto json = platform::json::parse(text);
  if (!json) {
    return fail("description", "not JSON: " + platform::json::display_parse_error(json.error()));
  }
  return read_description(*json);
}

}  // namespace mkvault
