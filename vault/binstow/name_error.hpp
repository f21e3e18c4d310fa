#pragma once
// Why a byte string cannot name a deposit or a pinax.

#include <cstdint>
#include <string_view>

namespace vault::binstow {

struct NameError {
  enum class Kind : std::uint8_t { Empty, TooLong, ContainsSlash, ContainsNul, DotOrDotDot };
  using enum Kind;

  Kind kind = Empty;

  std::string_view message() const;
  bool operator==(const NameError&) const = default;
};

}  // namespace vault::binstow
