#pragma once
// The named per-item pipeline functions, applied by name to one value at a time. The evaluator
// does not come here: it runs the row its parsed stage keeps. A function that cannot apply gives
// null. A name with no per-item function (the evaluator's own stage words sh, xml, record and
// rec, the list stages, a name no row has) is a caller's fault, never a value passed through:
// it throws std::logic_error.

#include <span>
#include <string_view>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/stdlib/function_registry.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

FunctionResult apply_scalar_function(std::string_view name, std::span<const StageArg> args,
                                     const Value& input, UnitResolver resolve);

}  // namespace druvo
