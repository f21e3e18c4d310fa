#pragma once
// The values of one expression at one node, in one scope. Nothing fails: what does not apply
// gives null, and an operand that finds no node gives no value at all.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/exec/eval_frame.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// In the frame's scope, under its join bindings.
std::vector<Value> eval_expr(const EvalFrame& frame, NodeId node, const Expr& expr);

// The one value of an expression of a kind that always gives exactly one, as eval_expr would
// give it; none, with nothing evaluated, for the other kinds.
std::optional<Value> eval_if_one(const EvalFrame& frame, NodeId node, const Expr& expr);

// The first value, or null when there is none.
Value eval_single(const EvalFrame& frame, NodeId node, const Expr& expr);

// A sub-query seen as one value: none gives null, one value itself, several a list; a result
// of nodes gives their number. The frame's scope is the sub-query's outer one; its join
// bindings do not reach the sub-query.
Value query_value(const EvalFrame& frame, const Query& query, NodeId start);

// The capture groups 1..n of the first left value that the "=~" of a condition matches; none
// when the condition has no such match. The frame's join bindings take no part.
std::optional<std::vector<std::string>> condition_captures(const EvalFrame& frame,
                                                           const Cond& condition, NodeId node);

// The named fields of a record or group stage, in argument order. The frame's join bindings
// take no part.
std::vector<std::pair<std::string, Value>> eval_record_fields(const EvalFrame& frame,
                                                              const std::vector<StageArg>& args,
                                                              NodeId node);

}  // namespace druvo
