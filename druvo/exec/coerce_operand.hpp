#pragma once
// Reading operand texts as instants, durations or quantities before arithmetic.

#include <optional>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// A text written as a literal in the query becomes the first of instant, duration (either
// grammar, then number and unit) and quantity that it reads as; anything else, and every text
// that comes from the data, is returned unchanged.
Value coerce_literal_operand(const Expr& operand, Value value, UnitResolver resolve);

// An instant or duration unchanged, or a text read as an instant, else as a duration; absent
// for everything else.
std::optional<Value> coerce_temporal_operand(const Value& value, UnitResolver resolve);

}  // namespace druvo
