#pragma once
// The built-in unit resolution, which every arbor of the system answers its `unit` operation
// with: a unit expression such as "km/h", "kg*m/s^2", "m^-2" or "1/s" brought to its
// canonical unit text and factor.
//
// Segments are a symbol (ASCII letters) or "1", each with an optional exponent "^3" or "^-2",
// joined by '*' or '/'; an operator applies to the one segment after it. No white space is
// skipped. Pure time units (canonical "s") are left to durations and give no answer.

#include <optional>
#include <string_view>

#include "druvo/quantity/resolved_unit.hpp"

namespace druvo {

std::optional<ResolvedUnit> normalise_units(std::string_view expression);

}  // namespace druvo
