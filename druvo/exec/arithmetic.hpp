#pragma once
// The arithmetic operators "+", "-", "*", "div", "idiv" and "mod" over values. Nothing here
// fails: operands the operator does not take give null, and integer overflow of "+", "-" and
// "*" falls back to a float.

#include <optional>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// Arithmetic with an instant or a duration on either side; absent when neither operand is
// one. For "+" and "-" a text opposite an instant or duration is first read as time. Every
// combination without a meaning, and every overflow, gives null.
std::optional<Value> temporal_arithmetic(ArithOp op, const Value& left, const Value& right,
                                         UnitResolver resolve);

// The operator applied: temporal operands first, then quantities, then plain numbers.
Value apply_arithmetic(ArithOp op, const Value& left, const Value& right, UnitResolver resolve);

}  // namespace druvo
