#pragma once
// How a pipeline stage's name is classified, read from the function registry. Every test is
// byte for byte and case-sensitive: no trimming, folding or prefix match.

#include <string_view>

namespace druvo {

// Stages that receive the whole list of items: names that may stand after "@|".
bool is_aggregate_stage(std::string_view name);
// Stages whose arguments are key expressions evaluated per item; all of them are aggregates.
bool stage_takes_key(std::string_view name);
// Pipeline functions applied item by item, which only stand after "|". The substitution "s"
// is not one: the parser builds it from its own syntax.
bool is_scalar_function_name(std::string_view name);

}  // namespace druvo
