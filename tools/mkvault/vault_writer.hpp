#pragma once
// Writes a fixture vault's cella/ from a description: content blobs, fact blobs, state blobs in
// chain order and the head pinax. index.db is left to the module.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/mkvault/description.hpp"

namespace mkvault {

// What was written, as 64-digit hash texts, for callers that refer to states or blobs later.
struct WrittenVault {
  std::optional<std::string> head;                         // the head pinax content
  std::vector<std::string> states;                         // in chain order
  std::vector<std::vector<std::string>> facts;             // per state, as listed
  std::vector<std::pair<std::string, std::string>> blobs;  // name and hash, as described
  // Facts written from kind, entry and body that the model would drop, each with its place in
  // the description and the reason; raw and damaged facts are meant to be broken and not looked at.
  std::vector<std::string> warnings;
};

// Identical blobs share one deposit; when they are stored with different damage, the last
// written wins.
std::expected<WrittenVault, std::string> write_vault(const VaultDescription& description,
                                                     const std::filesystem::path& vault_dir);

// The compact JSON summary that mkvault prints:
// {"head":...,"states":[...],"facts":[[...],...],"blobs":{"name":"hash",...}}.
std::string summary_json(const WrittenVault& written);

// A fact blob as the kiv tool writes it:
// {"type":"fact","version":1,"kind":...,"entry":...,"body":{...}} in compact JSON.
std::string fact_blob_text(std::string_view kind, std::string_view entry,
                           const platform::json::Object& body);

// A state blob as the kiv tool writes it:
// {"type":"state","version":1,"previous":...,"added_facts":[...],"created_at_ns":N}.
std::string state_blob_text(const platform::json::Value& previous,
                            const std::vector<std::string>& facts, std::int64_t created_at_ns);

}  // namespace mkvault
