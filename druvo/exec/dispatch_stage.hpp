#pragma once
// Applying one pipeline stage to the item list.

#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/scope.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// `scope` is the outer scope of the stage's per-item scopes (none at the top of a query).
ItemList dispatch_stage(ItemList items, const Stage& stage, EvalEnv& env, EvalContext& context,
                        const Scope* scope);

// The item's value, or for a plain node item its node's name (null when it has none).
Value item_value_or_name(const Arbor& arbor, const PipelineItem& item);

}  // namespace druvo
