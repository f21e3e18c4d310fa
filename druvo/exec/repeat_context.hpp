#pragma once
// One partial way through a quantified group: where it stands, the nodes it has stood on since
// the walk entered the outermost group, what it pushed and marked, and the edge of its last hop.

#include <optional>
#include <vector>

#include "druvo/exec/edge.hpp"
#include "druvo/exec/trail.hpp"

namespace druvo {

struct RepeatContext {
  std::vector<NodeId> visited;  // ascending, without repeats
  RecallList captures;
  MarkList marks;
  std::optional<Edge> last_edge;
  NodeId node = 0;
};

// A copy standing on `node`, reached by `edge`, with `node` added to what it visited.
RepeatContext extend_context(const RepeatContext& context, NodeId node, std::optional<Edge> edge);
bool context_visited(const RepeatContext& context, NodeId node);
// The first context of each identity (node, visited, captures by display, last edge) in its
// place; marks do not take part, so of contexts differing only in marks the first one's stay.
std::vector<RepeatContext> dedupe_contexts(std::vector<RepeatContext> contexts);

}  // namespace druvo
