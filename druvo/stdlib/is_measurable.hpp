#pragma once
// Whether min and max consider a value: numbers, instants, durations, quantities, and texts
// that read as a finite number, an instant, a duration or a quantity.

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

bool is_measurable(const Value& value, UnitResolver resolve);

}  // namespace druvo
