#pragma once
// Deciding a condition tree at one node: the one place where conditions become booleans.

#include "druvo/exec/eval_frame.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// In the frame's scope, under its join bindings.
bool test_condition(const EvalFrame& frame, NodeId node, const Cond& condition);

}  // namespace druvo
