#pragma once
// The fixed table of 48 unit symbols and the 20 decimal prefixes, and the resolution of one
// symbol, possibly prefixed, into a factor and a base-unit text.

#include <optional>
#include <string_view>

namespace druvo {

struct UnitSymbol {
  double factor;                // to the base units
  std::string_view base_units;  // canonical text, a constant ("kg*m/s^2")

  friend bool operator==(const UnitSymbol&, const UnitSymbol&) = default;
};

// The table entry equal to the symbol byte for byte; no trimming, no case folding.
std::optional<UnitSymbol> lookup_unit(std::string_view symbol);

// A table symbol, or a decimal prefix and a prefixable symbol: an exact symbol wins ("min" is
// the minute, "Pa" the pascal), the prefixes are tried in table order ("dam" is ten metres),
// and the byte units take no prefix of negative power ("mB" is not a unit).
std::optional<UnitSymbol> resolve_unit_symbol(std::string_view symbol);

}  // namespace druvo
