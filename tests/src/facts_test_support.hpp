#pragma once
// Helpers shared by the model tests: JSON from text and records decoded from it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/json/parse.hpp"
#include "src/facts/decode_body.hpp"
#include "vault/cartulor/fact/entry_id.hpp"
#include "vault/cartulor/fact/fact.hpp"

namespace kiv::testing {

inline platform::json::Value json(std::string_view text) {
  auto value = platform::json::parse(text);
  if (!value) throw std::invalid_argument("bad test JSON: " + std::string(text));
  return std::move(*value);
}

inline platform::json::Object json_object(std::string_view text) {
  return std::move(json(text).as_object());
}

template <typename Record>
field::Read<Record> decode_text(std::string_view text) {
  return decode_body<Record>(json(text));
}

// A version-7 entry id whose last byte is `n`, so that ids sort as their numbers do. Its text
// holds letters, for the tests of case.
inline vault::cartulor::EntryId entry_id(std::uint8_t n) {
  vault::cartulor::EntryId id;
  id.bytes = {0x01, 0x9a, 0xbc, 0xde, 0xf0, 0x00, 0x7a, 0xbc,
              0x8d, 0xef, 0x00, 0x00, 0x00, 0x00, 0x00, n};
  return id;
}

inline vault::cartulor::Fact fact(const vault::cartulor::EntryId& entry, std::string kind,
                                  std::string_view body) {
  return {entry, std::move(kind), json_object(body)};
}

}  // namespace kiv::testing
