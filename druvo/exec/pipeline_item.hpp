#pragma once
// One element of the item list that a run produces and the pipeline stages transform.

#include <memory>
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

// The groups a filter's regular expression captured. Shared and never changed once made, since
// every piece a stage cuts an item into keeps its item's groups, and a group may hold a long text.
using CaptureList = std::shared_ptr<const std::vector<std::string>>;

struct PipelineItem {
  NodeId node = 0;
  std::optional<Value> value;  // absent for a plain node item
  RecallList recalls;
  MarkList marks;
  EdgeList edges;
  CaptureList captures;  // regular-expression groups of the last filter; none when absent
  BindingList bindings;
  std::vector<PipelineItem> members;  // what a group or window stage gathered
};

using ItemList = std::vector<PipelineItem>;

}  // namespace druvo
