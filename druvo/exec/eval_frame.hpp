#pragma once
// What the evaluator's functions share while they evaluate at a node: the evaluation, the run's
// joins, the scope that expressions read and the join bindings a predicate is trying. It refers
// to all four and owns nothing: it is handed on by reference and remade for an inner scope.

#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/pipeline_item.hpp"
#include "druvo/exec/scope.hpp"

namespace druvo {

inline const BindingList kNoBindings;

struct EvalFrame {
  EvalEnv& env;
  EvalContext& context;
  const Scope& scope;
  // Override the scope's join bindings when not empty; nested evaluations get them unchanged.
  const BindingList& bindings = kNoBindings;

  const Arbor& arbor() const { return env.arbor(); }
  // The same run in another scope (a predicate's, a push's, the outer one), bindings kept.
  EvalFrame in(const Scope& inner) const { return {env, context, inner, bindings}; }
  // The same run and scope under other join bindings.
  EvalFrame bound_by(const BindingList& tried) const { return {env, context, scope, tried}; }
  // The same run and scope without join bindings of its own.
  EvalFrame unbound() const { return {env, context, scope}; }
};

}  // namespace druvo
