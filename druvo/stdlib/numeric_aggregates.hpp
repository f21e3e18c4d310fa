#pragma once
// The aggregates that compute one number from a list: over quantities of one unit, over
// durations, or over the numbers of the list. Each gives null for what cannot be aggregated.

#include <span>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

Value sum_of(std::span<const Value> values, UnitResolver resolve);
Value product_of(std::span<const Value> values);
Value mean_of(std::span<const Value> values, UnitResolver resolve);
Value median_of(std::span<const Value> values, UnitResolver resolve);

// The population variance, or its square root for the standard deviation.
enum class Spread : unsigned char { Variance, StandardDeviation };
Value spread_of(std::span<const Value> values, Spread spread, UnitResolver resolve);

}  // namespace druvo
