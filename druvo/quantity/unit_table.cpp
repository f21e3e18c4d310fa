/*
 * Holds the known unit symbols and resolves a symbol, with or without a decimal prefix, to a
 * factor and a base-unit text. A symbol is first looked up as it stands; if that fails, the
 * prefixes are tried in order and what follows the prefix is looked up in the same table. The
 * result's factor is the power of ten times the factor of the entry, and its text is that of the
 * entry, unchanged.
 */
#include "druvo/quantity/unit_table.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "druvo/quantity/integer_power.hpp"

namespace druvo {

namespace {

struct UnitEntry {
  std::string_view symbol;
  double factor;
  // Read by BaseExponents::add_base_unit_text, so names must come from kBaseUnitNames and products
  // must stand before the first '/'.
  std::string_view base_units;
};

constexpr double kKibi = 1024.0;

// Factors are the 64-bit floats nearest to the decimal values; powers of two are exact.
constexpr auto kUnits = std::to_array<UnitEntry>({
    {"A", 1, "A"},
    {"B", 1, "B"},
    {"C", 1, "A*s"},
    {"F", 1, "A^2*s^4/kg/m^2"},
    {"H", 1, "kg*m^2/A^2/s^2"},
    {"J", 1, "kg*m^2/s^2"},
    {"K", 1, "K"},
    {"L", 0.001, "m^3"},
    {"N", 1, "kg*m/s^2"},
    {"S", 1, "A^2*s^3/kg/m^2"},
    {"T", 1, "kg/A/s^2"},
    {"V", 1, "kg*m^2/A/s^3"},
    {"W", 1, "kg*m^2/s^3"},
    {"b", 0.125, "B"},
    {"d", 86400, "s"},
    {"g", 0.001, "kg"},
    {"h", 3600, "s"},
    {"m", 1, "m"},
    {"s", 1, "s"},
    {"t", 1000, "kg"},
    {"Bq", 1, "1/s"},
    {"Gy", 1, "m^2/s^2"},
    {"Hz", 1, "1/s"},
    {"Pa", 1, "kg/m/s^2"},
    {"Sv", 1, "m^2/s^2"},
    {"Wb", 1, "kg*m^2/A/s^2"},
    {"cd", 1, "cd"},
    {"ft", 0.3048, "m"},
    {"in", 0.0254, "m"},
    {"kg", 1, "kg"},
    {"lb", 0.45359237, "kg"},
    {"lm", 1, "cd"},
    {"lx", 1, "cd/m^2"},
    {"mi", 1609.344, "m"},
    {"oz", 0.028349523125, "kg"},
    {"yd", 0.9144, "m"},
    {"KiB", kKibi, "B"},
    {"MiB", kKibi* kKibi, "B"},
    {"GiB", kKibi* kKibi* kKibi, "B"},
    {"TiB", kKibi* kKibi* kKibi* kKibi, "B"},
    {"PiB", kKibi* kKibi* kKibi* kKibi* kKibi, "B"},
    {"EiB", kKibi* kKibi* kKibi* kKibi* kKibi* kKibi, "B"},
    {"gal", 0.003785411784, "m^3"},
    {"kat", 1, "mol/s"},
    {"min", 60, "s"},
    {"mol", 1, "mol"},
    {"nmi", 1852, "m"},
    {"ohm", 1, "kg*m^2/A^2/s^3"},
});
// The array takes its size from the list, so an added or dropped entry stops the build here until
// the count is changed too.
static_assert(kUnits.size() == 48);

struct Prefix {
  std::string_view text;
  // Exponent of ten, not the factor itself: 3 stands for 1000.
  std::int64_t power;
};

// The order decides: "da" must be tried before "d".
constexpr auto kPrefixes = std::to_array<Prefix>({
    {"da", 1}, {"Y", 24},  {"Z", 21},  {"E", 18},  {"P", 15},  {"T", 12},  {"G", 9},
    {"M", 6},  {"k", 3},   {"h", 2},   {"d", -1},  {"c", -2},  {"m", -3},  {"u", -6},
    {"n", -9}, {"p", -12}, {"f", -15}, {"a", -18}, {"z", -21}, {"y", -24},
});
static_assert(kPrefixes.size() == 20);

// B and b are left out because resolve_unit_symbol handles them on their own. Each symbol here
// needs an entry in kUnits, or its prefixed forms resolve to nothing.
constexpr auto kPrefixable = std::to_array<std::string_view>(
    {"A", "C",  "F",  "H",  "J",  "K",  "L",  "N",  "S",  "T",  "V",   "W",   "g",  "m",
     "s", "cd", "Hz", "Pa", "Wb", "lm", "lx", "Bq", "Gy", "Sv", "mol", "ohm", "kat"});
static_assert(kPrefixable.size() == 27);

bool is_prefixable(std::string_view rest) {
  return std::find(kPrefixable.begin(), kPrefixable.end(), rest) != kPrefixable.end();
}

}  // namespace

std::optional<UnitSymbol> lookup_unit(std::string_view symbol) {
  // No symbol in the table is longer than three characters; a longer entry would need this limit
  // raised.
  if (symbol.empty() || symbol.size() > 3) return std::nullopt;
  for (const UnitEntry& entry : kUnits) {
    if (entry.symbol == symbol) return UnitSymbol{entry.factor, entry.base_units};
  }
  return std::nullopt;
}

std::optional<UnitSymbol> resolve_unit_symbol(std::string_view symbol) {
  if (auto exact = lookup_unit(symbol)) return exact;
  for (const Prefix& prefix : kPrefixes) {
    if (!symbol.starts_with(prefix.text)) continue;
    const std::string_view rest = symbol.substr(prefix.text.size());
    if (rest == "B" || rest == "b") {
      // "kb" goes on and gives 1000 * 0.125 = 125 bytes, while "mb" ends the search.
      if (prefix.power < 0) return std::nullopt;
    } else if (!is_prefixable(rest)) {
      // Covers a bare prefix as well: "k" leaves an empty rest, which is not prefixable.
      continue;
    }
    const auto base = lookup_unit(rest);
    if (!base) return std::nullopt;
    // For "mg" this is 10^-3 * 0.001 with base unit "kg".
    return UnitSymbol{integer_power(10.0, prefix.power) * base->factor, base->base_units};
  }
  return std::nullopt;
}

}  // namespace druvo
