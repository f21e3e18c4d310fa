#pragma once
// The meta file of a deposit: its length and SHA-256, in a fixed two-line grammar.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/sha256/sha256.hpp"

namespace vault::binstow {

struct DepositMeta {
  std::uint64_t size = 0;  // at most 2^63 - 1
  platform::sha256::Digest sha256{};

  bool operator==(const DepositMeta&) const = default;
};

// "size " + 19 digits + "\n" + "sha256 " + 64 digits + "\n": the longest meta text that parses.
inline constexpr std::size_t kMaxMetaBytes = 97;

// Exactly "size <N>\n" then "sha256 <H>\n": <N> decimal without leading zeros (unless it is "0"),
// <H> 64 lowercase hexadecimal digits. Anything else is none.
std::optional<DepositMeta> parse_deposit_meta(std::string_view text);

}  // namespace vault::binstow
