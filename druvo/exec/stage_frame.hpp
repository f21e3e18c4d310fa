#pragma once
// What every stage that evaluates something per item is handed: the evaluation, the run's
// context, the outer scope and the stage's copy of the incoming items for the capsae operand.

#include "druvo/exec/eval_frame.hpp"

namespace druvo {

struct StageFrame {
  EvalEnv& env;
  EvalContext& context;
  const Scope* outer = nullptr;
  const ItemList* capsa = nullptr;

  // The scope of the item at 1-based position `ordinal` of the stage's input.
  Scope item_scope(const PipelineItem& item, std::int64_t ordinal) const {
    return Scope::for_item(item, ordinal, capsa, outer);
  }
  // The evaluator's frame in `scope`, without join bindings.
  EvalFrame in(const Scope& scope) const { return {env, context, scope}; }
};

}  // namespace druvo
