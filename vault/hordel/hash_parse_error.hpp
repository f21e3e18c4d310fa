#pragma once
// Why a text is not the 64-digit form of a Hash.

#include <cstdint>
#include <string_view>

namespace vault::hordel {

struct HashParseError {
  enum class Kind : std::uint8_t { WrongLength, InvalidChar };
  using enum Kind;

  Kind kind = WrongLength;

  std::string_view message() const;
  bool operator==(const HashParseError&) const = default;
};

}  // namespace vault::hordel
