#pragma once
// The reflection arbor of one macro invocation: a binding node per parameter, in parameter
// order, with the syntax of its argument below it.

#include <span>

#include "druvo/parser/macro_runner.hpp"
#include "druvo/reflect/reflection_arbor.hpp"

namespace druvo {

// An ordinary binding node carries "form", the argument's query text, and has the argument's
// top node as its only child, which carries the same "form" after its own properties. A rest
// binding node has no properties and one child per argument, each with its own "form".
ReflectionArbor build_expansion_arbor(std::span<const MacroArgument> arguments);

}  // namespace druvo
