#pragma once
// Deciding a condition tree at one node: the one place where conditions become booleans.

#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/scope.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// `bindings` overrides the scope's join bindings when it is not empty.
bool test_condition(EvalEnv& env, NodeId node, const Cond& condition, EvalContext& context,
                    const BindingList& bindings, const Scope& scope);

}  // namespace druvo
