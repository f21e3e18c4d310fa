#pragma once
// One fact about one entry, as a fact blob states it.

#include <string>

#include "platform/json/value.hpp"
#include "vault/cartulor/fact/entry_id.hpp"

namespace vault::cartulor {

struct Fact {
  EntryId entry;
  std::string kind;             // a namespace, "/" and a name
  platform::json::Object body;  // members in the blob's order

  bool operator==(const Fact&) const = default;
};

}  // namespace vault::cartulor
