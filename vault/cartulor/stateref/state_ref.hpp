#pragma once
// A parsed state reference: the text form of the `at` argument, before it meets the chain.

#include <cstdint>
#include <string>
#include <variant>

#include "vault/hordel/hash.hpp"

namespace vault::cartulor {

struct StateRef {
  struct Hash {
    hordel::Hash hash;  // a full 64-digit hash
    bool operator==(const Hash&) const = default;
  };
  struct Prefix {
    std::string digits;  // 8 to 63 lowercase hexadecimal digits
    bool operator==(const Prefix&) const = default;
  };
  struct At {
    std::int64_t instant_ns = 0;  // the newest state at or before this instant (UTC)
    bool operator==(const At&) const = default;
  };
  struct Back {
    std::uint64_t steps = 0;  // 0 is the head
    bool operator==(const Back&) const = default;
  };
  struct Current {
    bool operator==(const Current&) const = default;
  };

  std::variant<Hash, Prefix, At, Back, Current> form;

  bool operator==(const StateRef&) const = default;
};

}  // namespace vault::cartulor
