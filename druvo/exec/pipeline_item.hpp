#pragma once
// One element of the item list that a run produces and the pipeline stages transform.

#include <optional>
#include <string>
#include <vector>

#include "druvo/exec/arbor.hpp"
#include "druvo/exec/edge.hpp"
#include "druvo/exec/trail.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// The node bound to each joined query of a run; none for an outer join without a partner.
using Binding = std::optional<NodeId>;
using BindingList = std::vector<Binding>;

struct PipelineItem {
  NodeId node = 0;
  std::optional<Value> value;  // absent for a plain node item
  RecallList recalls;
  MarkList marks;
  EdgeList edges;
  std::vector<std::string> captures;  // regular-expression groups of the last filter
  BindingList bindings;
  std::vector<PipelineItem> members;  // what a group or window stage gathered
};

using ItemList = std::vector<PipelineItem>;

}  // namespace druvo
