/*
 * Turns a vault description into deposits on disk and records the hash of everything it stores.
 * write_vault works from the leaves up, because each layer names the one below by hash: content
 * blobs, then a state's facts with their placeholders resolved, then the state listing those
 * facts, and last the head. Each state's hash is carried into the next round as its default
 * predecessor. The first error ends the run and leaves what was already written in place.
 * summary_json then renders the collected hashes.
 */
#include "tools/mkvault/vault_writer.hpp"

#include <fstream>
#include <map>

#include "platform/json/write_compact.hpp"
#include "src/facts/model_refusal.hpp"
#include "tools/mkvault/write_deposit.hpp"
#include "vault/binstow/object_store.hpp"

namespace mkvault {

namespace {

using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

// What a placeholder can ask of a blob. The size is that of the described bytes, before any
// damage.
struct BlobInfo {
  std::string hash;
  std::size_t size;
};

// Replaces every {"$blob": name} by the blob's hash text and every {"$size": name} by its length,
// at any depth; walked with an explicit stack.
std::expected<void, std::string> resolve_placeholders(Object& body,
                                                      const std::map<std::string, BlobInfo>& blobs,
                                                      const std::string& where) {
  // The stack holds pointers into body, which stay valid because the walk only overwrites values
  // and never adds or removes members. The members are pushed rather than body itself, so a body
  // that is itself {"$blob": "a"} stays an ordinary object.
  std::vector<Value*> pending;
  for (std::size_t i = 0; i < body.size(); ++i) pending.push_back(&body.value_at(i));
  while (!pending.empty()) {
    Value& value = *pending.back();
    pending.pop_back();
    if (Array* items = value.if_array()) {
      for (auto& item : *items) pending.push_back(&item);
      continue;
    }
    Object* object = value.if_object();
    if (object == nullptr) continue;
    // A placeholder has exactly one member, with a string value; {"$blob": "a", "x": 1} and
    // {"$size": 3} are walked as plain data.
    if (object->size() == 1) {
      const auto& member = object->at(0);
      const bool is_hash = member.key == "$blob";
      if ((is_hash || member.key == "$size") && member.value.is_string()) {
        const auto found = blobs.find(member.value.as_string());
        if (found == blobs.end()) {
          return std::unexpected(where + ": unknown blob '" + member.value.as_string() + "'");
        }
        // The assignment replaces the object that member refers into, so neither may be used
        // afterwards; continue skips the descent below.
        value = is_hash ? Value(found->second.hash) : Value(found->second.size);
        continue;
      }
    }
    for (std::size_t i = 0; i < object->size(); ++i) pending.push_back(&object->value_at(i));
  }
  return {};
}

}  // namespace

std::string state_blob_text(const Value& previous, const std::vector<std::string>& facts,
                            std::int64_t created_at_ns) {
  Array added;
  for (const auto& fact : facts) added.emplace_back(fact);
  Object state;
  state.insert_or_assign("type", "state");
  state.insert_or_assign("version", 1);
  // Passed as a Value so that it can be null for the first state, or whatever the description puts
  // in its place.
  state.insert_or_assign("previous", previous);
  state.insert_or_assign("added_facts", std::move(added));
  state.insert_or_assign("created_at_ns", Value::from_signed(created_at_ns));
  return platform::json::write_compact(Value(std::move(state)));
}

std::string fact_blob_text(std::string_view kind, std::string_view entry, const Object& body) {
  Object fact;
  fact.insert_or_assign("type", "fact");
  fact.insert_or_assign("version", 1);
  fact.insert_or_assign("kind", kind);
  fact.insert_or_assign("entry", entry);
  fact.insert_or_assign("body", body);
  return platform::json::write_compact(Value(std::move(fact)));
}

std::expected<WrittenVault, std::string> write_vault(const VaultDescription& description,
                                                     const std::filesystem::path& vault_dir) {
  const auto cella = vault_dir / "cella";
  // Opened only to set up the directory and catch failure early; the store is gone again before
  // the first deposit is written.
  if (auto store = vault::binstow::ObjectStore::open(cella); !store) {
    return std::unexpected("cannot create " + cella.string() + ": " + store.error().text);
  }
  WrittenVault written;

  // Content blobs first: fact bodies of any state may refer to any of them.
  std::map<std::string, BlobInfo> blobs;
  for (const auto& state : description.states) {
    for (const auto& blob : state.blobs) {
      auto hash = write_deposit(cella, blob.bytes, blob.damage);
      if (!hash) return std::unexpected(hash.error());
      // A repeated name rebinds to the later blob here, while written.blobs keeps both entries.
      // Damaged and missing deposits have a hash too, so references to them still resolve.
      blobs[blob.name] = BlobInfo{hash->to_hex(), blob.bytes.size()};
      written.blobs.emplace_back(blob.name, hash->to_hex());
    }
  }

  std::optional<std::string> previous;
  for (std::size_t s = 0; s < description.states.size(); ++s) {
    const auto& state = description.states[s];
    const std::string where = "states[" + std::to_string(s) + "]";
    std::vector<std::string> facts;
    for (std::size_t f = 0; f < state.facts.size(); ++f) {
      const auto& fact = state.facts[f];
      std::string bytes;
      if (fact.raw) {
        bytes = *fact.raw;
      } else {
        // Resolved in a copy, because the description is const.
        Object body = fact.body;
        if (auto resolved =
                resolve_placeholders(body, blobs, where + ".facts[" + std::to_string(f) + "]");
            !resolved) {
          return std::unexpected(resolved.error());
        }
        bytes = fact_blob_text(fact.kind, fact.entry, body);
        // Runs on the finished text, after placeholders are filled in. A refusal only adds a
        // warning; the fact is still stored and listed.
        if (auto refusal = fact.damage == Damage::None ? kiv::model_refusal(bytes) : std::nullopt) {
          written.warnings.push_back(where + ".facts[" + std::to_string(f) + "] (" + fact.kind +
                                     "): " + *refusal);
        }
      }
      auto hash = write_deposit(cella, bytes, fact.damage);
      if (!hash) return std::unexpected(hash.error());
      facts.push_back(hash->to_hex());
    }

    // Null only for the first state. A previous given in the description overrides the chain link
    // for that state alone. A raw state ignores both, and the fact list too, though its facts are
    // stored and reported all the same.
    const Value chain_previous = previous ? Value(*previous) : Value(nullptr);
    const std::string bytes = state.raw ? *state.raw
                                        : state_blob_text(state.previous.value_or(chain_previous),
                                                          facts, state.created_at_ns);
    auto hash = write_deposit(cella, bytes, state.damage);
    if (!hash) return std::unexpected(hash.error());
    // The chain moves on even after a raw or damaged state: if the second of three is Missing, the
    // third still names the second's hash.
    previous = hash->to_hex();
    written.states.push_back(*previous);
    written.facts.push_back(std::move(facts));
  }

  switch (description.head.kind) {
    case HeadDescription::Kind::State:
      // The index must be below the number of states; at throws std::out_of_range otherwise
      // instead of returning an error.
      written.head = written.states.at(description.head.state);
      break;
    case HeadDescription::Kind::Text:
      written.head = description.head.text;
      break;
    case HeadDescription::Kind::Absent:
      break;
  }
  if (written.head) {
    // The stream creates the file but not its directory, so pinakes must exist by now.
    const auto path = cella / "pinakes" / "head";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(written.head->data(), static_cast<std::streamsize>(written.head->size()));
    out.close();
    // Checked after close, so that a failed flush is caught as well as a failed open or write.
    if (!out) return std::unexpected("cannot write " + path.string());
  }
  return written;
}

std::string summary_json(const WrittenVault& written) {
  Array states;
  for (const auto& state : written.states) states.emplace_back(state);
  Array facts;
  for (const auto& listed : written.facts) {
    Array hashes;
    for (const auto& fact : listed) hashes.emplace_back(fact);
    facts.emplace_back(std::move(hashes));
  }
  Object blobs;
  // A name used twice keeps the later hash, matching what placeholders resolve to.
  for (const auto& [name, hash] : written.blobs) blobs.insert_or_assign(name, hash);
  Object summary;
  summary.insert_or_assign("head", written.head ? Value(*written.head) : Value(nullptr));
  summary.insert_or_assign("states", std::move(states));
  summary.insert_or_assign("facts", std::move(facts));
  summary.insert_or_assign("blobs", std::move(blobs));
  return platform::json::write_compact(Value(std::move(summary)));
}

}  // namespace mkvault
