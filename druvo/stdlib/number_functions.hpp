#pragma once
// The number pipeline functions round, floor, ceil and abs.

#include <cstdint>
#include <optional>
#include <string_view>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

enum class Rounding : std::uint8_t { Nearest, Down, Up };

// x rounded to `places` decimal places (clamped to -30..30; negative places round to tens,
// hundreds, ...), halves away from zero; x itself when the scaled value is not finite.
double round_to_places(double x, std::int64_t places);

// round (with its optional places), floor or ceil of the input; null for what is no number.
Value round_value(const Value& input, Rounding rounding, std::optional<std::int64_t> places,
                  UnitResolver resolve);

// abs: an Int stays an Int (the smallest Int stays itself), a quantity gives null, any other
// number a Float.
Value abs_value(const Value& input);

}  // namespace druvo
