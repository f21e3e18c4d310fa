#pragma once
// The named pipeline functions, applied to one item's value at a time. A function that cannot
// apply gives null, and a name the library does not know (the evaluator's own stage words sh,
// xml, record and rec among them) gives the input unchanged. The one failure is a substitution
// whose search the regex engine gives up on: it ends the evaluation.

#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// Usually one value; lines, words and split give one per piece, possibly none (which removes
// the item). Only literal arguments are read.
using FunctionResult = std::expected<std::vector<Value>, QueryError>;
FunctionResult apply_scalar_function(std::string_view name, std::span<const StageArg> args,
                                     const Value& input, UnitResolver resolve);
FunctionResult apply_scalar_function(const Stage::Func& stage, const Value& input,
                                     UnitResolver resolve);

}  // namespace druvo
