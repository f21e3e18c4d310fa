#pragma once
// Whether a pipeline stage reads the capsae operand, the whole list of the pipeline's items.
// The evaluator copies that list for a stage only when this answers true.

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Looks through the stage's expression arguments, expression or condition, into nested
// expressions, the stages of piped expressions and the inner stage of a map. Sub-queries
// (subcontext stages and steps) and nav stages run with their own items and are not entered.
bool stage_uses_capsae(const Stage& stage);

}  // namespace druvo
