/*
 * Extends the partial ways through a quantified group and drops repeated ones. Extending copies a
 * context, so several ways can branch from one. The visited list is kept sorted, which allows
 * binary search and makes two contexts equal whatever order they visited the same nodes in.
 */
#include "druvo/exec/repeat_context.hpp"

#include <algorithm>
#include <functional>
#include <string_view>
#include "druvo/exec/identity_index.hpp"

namespace druvo {
namespace {

// Mixes in only what same_context compares; adding the marks would let equal contexts hash apart
// and both be kept.
std::size_t context_hash(const RepeatContext& context) {
  std::size_t hash = mix_hash(context.node, context.captures.identity_hash());
  for (NodeId node : context.visited) hash = mix_hash(hash, node);
  if (context.last_edge) {
    hash = mix_hash(hash, std::hash<std::string_view>{}(context.last_edge->label));
    hash = mix_hash(mix_hash(hash, context.last_edge->from), context.last_edge->to);
  }
  return hash;
}

bool same_context(const RepeatContext& left, const RepeatContext& right) {
  return left.node == right.node && left.visited == right.visited &&
         left.last_edge == right.last_edge && same_identity(left.captures, right.captures);
}

}  // namespace

RepeatContext extend_context(const RepeatContext& context, NodeId node, std::optional<Edge> edge) {
  RepeatContext next;
  next.visited.reserve(context.visited.size() + 1);
  next.visited = context.visited;
  auto place = std::lower_bound(next.visited.begin(), next.visited.end(), node);
  // With {2, 5} visited, node 3 gives {2, 3, 5}, while node 5 changes nothing.
  if (place == next.visited.end() || *place != node) next.visited.insert(place, node);
  next.captures = context.captures;
  next.marks = context.marks;
  next.last_edge = std::move(edge);
  next.node = node;
  return next;
}

bool context_visited(const RepeatContext& context, NodeId node) {
  return std::binary_search(context.visited.begin(), context.visited.end(), node);
}

std::vector<RepeatContext> dedupe_contexts(std::vector<RepeatContext> contexts) {
  IdentityIndex seen(contexts.size());
  std::vector<RepeatContext> kept;
  kept.reserve(contexts.size());
  for (RepeatContext& context : contexts) {
    // kept.size() is the place this context takes if it is new, so it must be pushed exactly when
    // no earlier one is found.
    auto repeated = seen.find_or_add(context_hash(context), kept.size(), [&](std::size_t earlier) {
      return same_context(kept[earlier], context);
    });
    if (!repeated) kept.push_back(std::move(context));
  }
  return kept;
}

}  // namespace druvo
