#pragma once
// The per-kind decode loop: the facts whose bodies decode, as (entry, record) pairs in list
// order. A fact that does not decode is dropped without a word and never affects another.

#include <utility>
#include <vector>

#include "src/facts/decode_body.hpp"
#include "vault/cartulor/fact/entry_id.hpp"
#include "vault/cartulor/fact/fact.hpp"

namespace kiv {

template <typename Record>
struct DecodedFact {
  vault::cartulor::EntryId entry;
  Record record;

  bool operator==(const DecodedFact&) const = default;
};

template <DescribedRecord Record>
std::vector<DecodedFact<Record>> decode_facts(std::vector<vault::cartulor::Fact> facts) {
  std::vector<DecodedFact<Record>> decoded;
  decoded.reserve(facts.size());
  for (const vault::cartulor::Fact& fact : facts) {
    if (auto record = decode_body<Record>(fact.body)) {
      decoded.push_back({fact.entry, std::move(*record)});
    }
  }
  return decoded;
}

}  // namespace kiv
