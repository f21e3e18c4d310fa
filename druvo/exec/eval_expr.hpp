#pragma once
// The values of one expression at one node, in one scope. Nothing fails: what does not apply
// gives null, and an operand that finds no node gives no value at all.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/scope.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// `bindings` overrides the scope's join bindings when it is not empty; nested evaluations get
// it unchanged.
std::vector<Value> eval_expr(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
                             const BindingList& bindings, const Scope& scope);

// The one value of an expression of a kind that always gives exactly one, as eval_expr would
// give it; none, with nothing evaluated, for the other kinds.
std::optional<Value> eval_if_one(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
                                 const BindingList& bindings, const Scope& scope);

// The first value, or null when there is none.
Value eval_single(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
                  const BindingList& bindings, const Scope& scope);

// A sub-query seen as one value: none gives null, one value itself, several a list; a result
// of nodes gives their number.
Value query_value(EvalEnv& env, const Query& query, NodeId start, EvalContext& context,
                  const Scope& scope);

// The capture groups 1..n of the first left value that the "=~" of a condition matches; none
// when the condition has no such match.
std::optional<std::vector<std::string>> condition_captures(EvalEnv& env, const Cond& condition,
                                                           NodeId node, EvalContext& context,
                                                           const Scope& scope);

// The named fields of a record or group stage, in argument order.
std::vector<std::pair<std::string, Value>> eval_record_fields(EvalEnv& env,
                                                              const std::vector<StageArg>& args,
                                                              NodeId node, EvalContext& context,
                                                              const Scope& scope);

}  // namespace druvo
