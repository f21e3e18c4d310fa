#pragma once
// How the operators read an operand as a number, an instant or a duration. Each reading is
// absent when the value does not read that way; none of them fails.

#include <optional>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/temporal/duration.hpp"
#include "druvo/value/coercions.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// An Int as a float, a Float unchanged (NaN and the infinities included), or a trimmed text
// that is a finite decimal float. A quantity is not a number here.
std::optional<double> number_reading(const Value& value);

// An instant unchanged, an Int as whole seconds, a finite Float by its floor and fraction,
// or instant text. The offset plays no part.
std::optional<InstantSeconds> instant_reading(const Value& value);

// A duration unchanged, an Int as whole seconds, a finite Float by its floor and fraction,
// or duration text in either grammar, then as a number and a unit through the resolver.
std::optional<Duration> duration_reading(const Value& value, UnitResolver resolve);

}  // namespace druvo
