#pragma once
// One navigation hop from one node: the axis's candidates, the name, trait and leaf tests, the
// predicates in the order written, then the reach.

#include <span>
#include <vector>

#include "druvo/exec/edge.hpp"
#include "druvo/exec/eval_frame.hpp"
#include "druvo/exec/pipeline_item.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Appends the hop's survivors from `node`, in candidate order. The frame's scope becomes the
// outer scope of the predicates; `marks` are the walk's.
void eval_step(const EvalFrame& frame, NodeId node, const Step::Hop& hop, const MarkList& marks,
               std::vector<NodeId>& out);

// A survivor of a hop with the edge by which the walk records its arrival (arrival_edge's
// answer, found while the candidates are collected).
struct HopArrival {
  NodeId node = 0;
  Edge edge;
};
void eval_step(const EvalFrame& frame, NodeId node, const Step::Hop& hop, const MarkList& marks,
               std::vector<HopArrival>& out);

// The same survivors appended to `out` as ways onward from `way`: each carries the way's recalls
// and marks and its arrival edge.
void eval_step(const EvalFrame& frame, const PipelineItem& way, const Step::Hop& hop,
               ItemList& out);

// No fewer than the candidates of the hop's axis from `node` when the axis is the children or the
// descendants, so that a walk can make room for them at once; 0 for the other axes.
std::size_t candidate_bound(const Arbor& arbor, NodeId node, Axis axis);

bool traits_and_leaf(const Arbor& arbor, NodeId node, const Step::Hop& hop);
// A regex name test the engine gives up on ends the evaluation through `failure`, when given.
bool node_test(const Arbor& arbor, NodeId node, const Step::Hop& hop,
               EvalFailure* failure = nullptr);

// Whether every condition holds at `node` for some complete binding of the run's joins, tried
// in list order (outer joins falling back to none). The first complete binding that holds is
// recorded for the node in the context. `bindings` are those tried so far (the frame's own take
// no part).
bool test_predicate(const EvalFrame& frame, NodeId node, std::span<const Cond* const> conditions,
                    BindingList& bindings);

}  // namespace druvo
