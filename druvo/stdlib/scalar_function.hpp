#pragma once
// The named pipeline functions, applied to one item's value at a time. Nothing fails: a
// function that cannot apply gives null, and a name the library does not know (the
// evaluator's own stage words sh, xml, record and rec among them) gives the input unchanged.

#include <span>
#include <string_view>
#include <vector>

#include "druvo/parser/syntax_tree.hpp"
#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// Usually one value; lines, words and split give one per piece, possibly none (which removes
// the item). Only literal arguments are read.
std::vector<Value> apply_scalar_function(std::string_view name, std::span<const StageArg> args,
                                         const Value& input, UnitResolver resolve);
std::vector<Value> apply_scalar_function(const Stage::Func& stage, const Value& input,
                                         UnitResolver resolve);

}  // namespace druvo
