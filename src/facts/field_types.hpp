#pragma once
// The JSON types a record field can have. Each reads one JSON value strictly: no number from a
// string of digits, no boolean from 0 or 1, no float for an integer, null only where a text is
// optional, and never null for a list.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/value.hpp"
#include "src/facts/decode_error.hpp"

namespace kiv::field {

template <typename T>
using Read = std::expected<T, DecodeError>;

struct Text {
  using type = std::string;
  static Read<type> read(const platform::json::Value& value);
};

// Null reads as none, like an absent key.
struct OptionalText {
  using type = std::optional<std::string>;
  static Read<type> read(const platform::json::Value& value);
};

struct Int64 {
  using type = std::int64_t;
  static Read<type> read(const platform::json::Value& value);
};

struct UInt64 {
  using type = std::uint64_t;
  static Read<type> read(const platform::json::Value& value);
};

struct UInt8 {
  using type = std::uint8_t;
  static Read<type> read(const platform::json::Value& value);
};

struct Boolean {
  using type = bool;
  static Read<type> read(const platform::json::Value& value);
};

// One element that is not a string fails the whole list.
struct TextList {
  using type = std::vector<std::string>;
  static Read<type> read(const platform::json::Value& value);
};

// Any object, kept whole in written order.
struct JsonObject {
  using type = platform::json::Object;
  static Read<type> read(const platform::json::Value& value);
};

// The record-valued types; their readers need the decoder and live in decode_body.hpp.

// An array whose every element decodes as `Record`.
template <typename Record>
struct RecordList {
  using type = std::vector<Record>;
  static Read<type> read(const platform::json::Value& value);
};

// A nested record that may be absent; null reads as none.
template <typename Record>
struct OptionalRecord {
  using type = std::optional<Record>;
  static Read<type> read(const platform::json::Value& value);
};

// An array whose elements are each either a string, taken whole as the record's `TextField`
// with every other field at its value-initialised state, or an object decoded as `Record`.
template <typename Record, std::string Record::*TextField>
struct StrOrList {
  using type = std::vector<Record>;
  static Read<type> read(const platform::json::Value& value);
  static Read<Record> read_element(const platform::json::Value& value);
};

}  // namespace kiv::field
