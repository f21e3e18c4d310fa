#pragma once
// Exponents over the eight base units, and the canonical unit text written from them.
//
// The base units in the byte order of their names, which is also their order in a canonical
// text: "A" < "B" < "K" < "cd" < "kg" < "m" < "mol" < "s". Units with a positive exponent come
// first, joined by '*' (or "1" when there are none), then '/' and each unit with a negative
// exponent: "kg*m/s^2", "1/s", "1".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace druvo {

inline constexpr std::array<std::string_view, 8> kBaseUnitNames = {"A",  "B", "K",   "cd",
                                                                   "kg", "m", "mol", "s"};

struct BaseExponents {
  std::array<std::int64_t, 8> exponents{};

  // Adds `multiplier` times the exponents of a base-unit text of the unit table ("kg*m/s^2")
  // to these. False, leaving these partly changed, when an exponent leaves the signed 64-bit
  // range.
  bool add_base_unit_text(std::string_view text, std::int64_t multiplier);
};

std::string canonical_unit_text(const BaseExponents& exponents);

}  // namespace druvo
