#pragma once
// The value of min and max: the extreme of the measurable items by the value order, the last
// of equal extremes winning; the chosen item comes back as it was (a text stays text).

#include <compare>
#include <vector>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// `keep` is the ordering under which the accumulator beats a later item: less for min,
// greater for max. A list of one value; null for no measurable item or mixed quantities.
std::vector<Value> pick_extreme(std::vector<Value> values, std::strong_ordering keep,
                                UnitResolver resolve);

}  // namespace druvo
