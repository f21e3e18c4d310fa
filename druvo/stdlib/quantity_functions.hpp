#pragma once
// The quantity pipeline functions: reading a quantity and showing it in another unit.

#include <string_view>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// A quantity as it is, or a text read as one; null for anything else.
Value quantity_of(const Value& input, UnitResolver resolve);

// The quantity (or quantity text) shown in `target`, which must resolve to the same canonical
// unit; the magnitude is untouched. Null when any of that fails.
Value convert_quantity(const Value& input, std::string_view target, UnitResolver resolve);

}  // namespace druvo
