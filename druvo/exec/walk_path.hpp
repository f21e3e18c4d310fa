#pragma once
// Every way through a list of steps from a start node, and the quantified groups inside them.

#include <optional>
#include <vector>

#include "druvo/exec/eval_frame.hpp"
#include "druvo/exec/pipeline_item.hpp"
#include "druvo/exec/repeat_context.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// One way through a path: where it stands, what it pushed and marked, and the edges by which
// its node was reached in the last hop or group. It is an item without a value or the rarer
// parts yet, so that a run's ways become its items without being copied.
using WalkState = PipelineItem;

// The frame's scope is the outer scope of the steps' predicates and pushes; its join bindings
// take no part.
ItemList walk_path(const EvalFrame& frame, const std::vector<Step>& steps, NodeId start,
                   const MarkList& initial_marks, const RecallList& initial_recalls);

// The ways through one group from `start`: zero repetitions first, then by repetition count.
std::vector<RepeatContext> eval_group(const EvalFrame& frame, const Step::Group& group,
                                      const RepeatContext& start);

// The edge by which `hop` reached `to` from `from`; none for an edge axis whose edge no longer
// matches.
std::optional<Edge> arrival_edge(const Arbor& arbor, NodeId from, const Step::Hop& hop, NodeId to);

bool group_predicates_hold(const EvalFrame& frame, const Step::Group& group,
                           const RepeatContext& state);

}  // namespace druvo
