#pragma once
// The JSON description of a fixture vault, read into plain records (the format is documented in
// README.md beside this file).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.hpp"

namespace mkvault {

// How a deposit is deliberately broken in the store.
enum class Damage : std::uint8_t {
  None,
  Missing,  // referenced but not stored
  NoBytes,  // meta file without bytes file
  Meta,     // meta file that does not parse (size written with a leading zero)
  Size,     // bytes file one byte longer than the meta file records
  Sha256,   // meta file records another SHA-256
  Blake3,   // meta and bytes agree with each other but not with the deposit's name
};

struct FactDescription {
  // Exact blob bytes; when set, kind, entry and body are unused.
  std::optional<std::string> raw;
  std::string kind;
  std::string entry;
  platform::json::Object body;  // may hold {"$blob": name} and {"$size": name} placeholders
  Damage damage = Damage::None;
};

struct BlobDescription {
  std::string name;
  std::string bytes;
  Damage damage = Damage::None;
};

struct StateDescription {
  std::int64_t created_at_ns = 0;
  std::vector<FactDescription> facts;
  std::vector<BlobDescription> blobs;
  // Written in place of the chain's own "previous" when given, whatever its JSON type.
  std::optional<platform::json::Value> previous;
  std::optional<std::string> raw;  // exact state blob bytes
  Damage damage = Damage::None;
};

struct HeadDescription {
  enum class Kind : std::uint8_t { State, Text, Absent };
  Kind kind = Kind::Absent;
  std::size_t state = 0;  // Kind::State: index into the states
  std::string text;       // Kind::Text: the pinax content, verbatim
};

struct VaultDescription {
  std::vector<StateDescription> states;  // in chain order, the first state first
  HeadDescription head;
};

// Default state times: this instant (2023-11-14T22:13:20Z) plus one second per state.
inline constexpr std::int64_t kFirstStateNs = 1'700'000'000'000'000'000;
inline constexpr std::int64_t kStateStepNs = 1'000'000'000;

std::expected<VaultDescription, std::string> read_description(const platform::json::Value& json);
std::expected<VaultDescription, std::string> parse_description(std::string_view text);

}  // namespace mkvault
