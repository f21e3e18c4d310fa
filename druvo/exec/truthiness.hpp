#pragma once
// Whether a value counts as true where a condition tests an expression by itself.

#include "druvo/value/value.hpp"

namespace druvo {

// Null never; false, zero numbers, empty texts and containers, the zero duration and a zero
// quantity are false; every instant is true; NaN is true.
bool is_truthy(const Value& value);

}  // namespace druvo
