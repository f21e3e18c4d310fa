#include "druvo/exec/walk_path.hpp"

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>

#include "druvo/exec/eval_expr.hpp"
#include "druvo/exec/eval_step.hpp"
#include "druvo/exec/identity_index.hpp"
#include "druvo/exec/name_matches.hpp"
#include "druvo/exec/node_id_set.hpp"

namespace druvo {
namespace {

std::size_t way_hash(const WalkState& way) {
  return mix_hash(mix_hash(way.node, way.marks.identity_hash()), way.recalls.identity_hash());
}

bool same_way(const WalkState& left, const WalkState& right) {
  return left.node == right.node && same_identity(left.marks, right.marks) &&
         same_identity(left.recalls, right.recalls);
}

bool is_tree_axis(Axis axis) {
  switch (axis) {
    case Axis::Child:
    case Axis::Descendant:
    case Axis::Parent:
    case Axis::Ancestor:
    case Axis::NextSibling:
    case Axis::PrevSibling:
    case Axis::FollowingSiblings:
    case Axis::PrecedingSiblings:
      return true;
    default:
      return false;
  }
}

// Whether no two ways stand on one node while all carry the same marks and recalls: then no two
// are the same way. That is the rule for a hop over the tree from one way, and one pass over
// the node ids, with a bit per id, tells it.
bool plainly_distinct(const ItemList& ways) {
  const WalkState& front = ways.front();
  for (const WalkState& way : ways) {
    if (!same_identity(way.marks, front.marks) || !same_identity(way.recalls, front.recalls)) {
      return false;
    }
  }
  constexpr std::size_t kFew = 8;
  if (ways.size() <= kFew) {
    for (std::size_t i = 1; i < ways.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (ways[i].node == ways[j].node) return false;
      }
    }
    return true;
  }
  NodeId largest = 0;
  for (const WalkState& way : ways) largest = std::max(largest, way.node);
  NodeIdSet seen(largest, ways.size());
  for (const WalkState& way : ways) {
    if (!seen.insert(way.node)) return false;
  }
  return true;
}

// Same ways (node, marks, recalls by display) become the first of them, which gains the edges
// it lacks. The kept ways are compacted to the front of the list in place.
void merge_ways(ItemList& ways) {
  if (ways.size() < 2 || plainly_distinct(ways)) return;
  IdentityIndex seen(ways.size());
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < kAhead && i < ways.size(); ++i) seen.prefetch(way_hash(ways[i]));
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ways.size(); ++i) {
    if (i + kAhead < ways.size()) seen.prefetch(way_hash(ways[i + kAhead]));
    WalkState& way = ways[i];
    auto same = seen.find_or_add(way_hash(way), kept,
                                 [&](std::size_t earlier) { return same_way(ways[earlier], way); });
    if (!same) {
      if (&ways[kept] != &way) ways[kept] = std::move(way);
      ++kept;
      continue;
    }
    EdgeList& edges = ways[*same].edges;
    for (const Edge& edge : way.edges) {
      if (!edges.contains(edge)) edges.push_back(edge);
    }
  }
  ways.erase(ways.begin() + static_cast<std::ptrdiff_t>(kept), ways.end());
}

std::optional<Edge> first_matching_link(std::span<const EdgeLink> links, const NameMatcher& matcher,
                                        NodeId other, bool outgoing, NodeId self) {
  for (const EdgeLink& link : links) {
    if (link.node == other && matcher_accepts(matcher, link.label)) {
      return outgoing ? Edge{link.label, self, other} : Edge{link.label, other, self};
    }
  }
  return std::nullopt;
}

// What a context holds, in budget entries: itself and each node it visited.
std::size_t context_weight(const RepeatContext& state) {
  return 1 + state.visited.size();
}

RepeatContext with_recall(RepeatContext state, std::optional<std::string> name, Value value) {
  state.captures.push_back(Recall::make(std::move(name), std::move(value)));
  return state;
}

Value push_value(const EvalFrame& frame, const Step::Push& push, const RepeatContext& state) {
  Scope push_scope = Scope::nested_in(&frame.scope);
  const Edge* edge = state.last_edge ? &*state.last_edge : nullptr;
  push_scope.edge = edge;
  const EvalFrame pushed{frame.env, frame.context, push_scope};
  switch (push.body.kind()) {
    case PushBodyKind::Expr:
      return eval_single(pushed, state.node, std::get<PushBody::Expr>(push.body.v).expr);
    case PushBodyKind::Query:
      return query_value(pushed, std::get<PushBody::Query>(push.body.v).query, state.node);
  }
  return Value();
}

// The ways of a path: items that are merged by node, marks and recalls, and gain the edges by
// which they arrived.
struct PathWays {
  using List = ItemList;

  static bool hop(const EvalFrame& frame, const Step::Hop& hop, const List& ways, List& next) {
    // One way's descendants are most of a walk's ways: room for all of them is made at once
    // (untouched room costs no memory).
    if (ways.size() == 1) {
      next.reserve(candidate_bound(frame.arbor(), ways.front().node, hop.axis));
    }
    for (const WalkState& way : ways) {
      const std::size_t before = next.size();
      eval_step(frame, way, hop, next);
      if (!frame.env.charge(next.size() - before)) return false;
    }
    return true;
  }

  static bool group(const EvalFrame& frame, const Step::Group& group, const List& ways,
                    List& next) {
    for (const WalkState& way : ways) {
      RepeatContext entry{{way.node}, way.recalls, way.marks, std::nullopt, way.node};
      for (RepeatContext& state : eval_group(frame, group, entry)) {
        WalkState& reached = next.emplace_back(state.node, std::move(state.captures),
                                               std::move(state.marks), EdgeList{});
        if (state.last_edge) reached.edges.push_back(*state.last_edge);
      }
      if (frame.env.failed()) return false;
    }
    return true;
  }

  // Pushes stand only inside groups; the parser never puts one on a path.
  static void push(const EvalFrame&, const Step::Push&, List& ways, List& next) {
    next = std::move(ways);
  }

  static void merge(List& next) { merge_ways(next); }
};

// The states of a group's alternative: each keeps the nodes it stood on, never to stand there
// again, and the edge of its last hop.
struct GroupStates {
  using List = std::vector<RepeatContext>;

  static bool hop(const EvalFrame& frame, const Step::Hop& hop, const List& states, List& next) {
    std::vector<HopArrival> candidates;
    for (const RepeatContext& state : states) {
      eval_step(frame, state.node, hop, state.marks, candidates);
      // A context also holds the nodes it visited: each counts like an entry.
      if (!frame.env.charge(candidates.size() * (context_weight(state) + 1))) return false;
      for (HopArrival& candidate : candidates) {
        if (context_visited(state, candidate.node)) continue;
        next.push_back(extend_context(state, candidate.node, std::move(candidate.edge)));
      }
      candidates.clear();
    }
    return true;
  }

  static bool group(const EvalFrame& frame, const Step::Group& group, const List& states,
                    List& next) {
    for (const RepeatContext& state : states) {
      List reached = eval_group(frame, group, state);
      std::move(reached.begin(), reached.end(), std::back_inserter(next));
    }
    return !frame.env.failed();
  }

  static void push(const EvalFrame& frame, const Step::Push& push, List& states, List& next) {
    for (RepeatContext& state : states) {
      Value value = push_value(frame, push, state);
      next.push_back(with_recall(std::move(state), push.name, std::move(value)));
    }
  }

  static void merge(List& next) { next = dedupe_contexts(std::move(next)); }
};

// The one loop over a list of steps, for the ways of a path and the states of a group alike.
// Nothing is left once the budget runs out or the evaluation fails.
template <class Ways>
typename Ways::List walk_steps(const EvalFrame& frame, const std::vector<Step>& steps,
                               typename Ways::List ways) {
  for (const Step& step : steps) {
    if (ways.empty()) break;
    typename Ways::List next;
    switch (step.kind()) {
      case StepKind::Mark: {
        const auto& name = std::get<Step::Mark>(step.v).name;
        for (auto& way : ways) way.marks.push_back(Mark{name, way.node});
        continue;
      }
      case StepKind::Hop: {
        const auto& hop = std::get<Step::Hop>(step.v);
        const bool from_one = ways.size() == 1;
        if (!Ways::hop(frame, hop, ways, next)) return {};
        // The children lists form a tree, so the nodes a tree axis reaches from one node are
        // distinct, and so are the ways onward from a single way.
        if (from_one && is_tree_axis(hop.axis)) {
          ways = std::move(next);
          continue;
        }
        break;
      }
      case StepKind::Group:
        if (!Ways::group(frame, std::get<Step::Group>(step.v), ways, next)) return {};
        break;
      case StepKind::Push:
        Ways::push(frame, std::get<Step::Push>(step.v), ways, next);
        break;
    }
    Ways::merge(next);
    ways = std::move(next);
  }
  return ways;
}

}  // namespace

std::optional<Edge> arrival_edge(const Arbor& arbor, NodeId from, const Step::Hop& hop, NodeId to) {
  switch (hop.axis) {
    case Axis::Child:
    case Axis::Descendant:
      return Edge{"[child]", arbor.parent(to).value_or(from), to};
    case Axis::Parent:
      return Edge{"[parent]", from, to};
    case Axis::Ancestor: {
      NodeId below = from;
      for (std::optional<NodeId> up = arbor.parent(from); up; up = arbor.parent(*up)) {
        if (*up == to) break;
        below = *up;
      }
      return Edge{"[parent]", below, to};
    }
    case Axis::NextSibling:
    case Axis::FollowingSiblings:
      return Edge{"[next]", from, to};
    case Axis::PrevSibling:
    case Axis::PrecedingSiblings:
      return Edge{"[prev]", from, to};
    case Axis::EdgeOut:
      return first_matching_link(arbor.edges_out(from), hop.matcher, to, true, from);
    case Axis::EdgeIn:
      return first_matching_link(arbor.edges_in(from), hop.matcher, to, false, from);
    case Axis::EdgeBoth:
      if (auto out = first_matching_link(arbor.edges_out(from), hop.matcher, to, true, from)) {
        return out;
      }
      return first_matching_link(arbor.edges_in(from), hop.matcher, to, false, from);
    case Axis::Resolve:
      return Edge{hop.property, from, to};
    case Axis::ReverseResolve:
      return Edge{hop.property, to, from};
  }
  return std::nullopt;
}

bool group_predicates_hold(const EvalFrame& frame, const Step::Group& group,
                           const RepeatContext& state) {
  if (group.predicates.empty()) return true;
  std::vector<const Cond*> conditions;
  for (const Predicate& predicate : group.predicates) {
    if (const auto* cond = std::get_if<Predicate::Cond>(&predicate.v)) {
      conditions.push_back(&cond->cond);
    }
  }
  Scope predicate_scope = Scope::nested_in(&frame.scope);
  predicate_scope.marks = &state.marks;
  predicate_scope.edge = state.last_edge ? &*state.last_edge : nullptr;
  BindingList bindings;
  return test_predicate(frame.in(predicate_scope), state.node, conditions, bindings);
}

std::vector<RepeatContext> eval_group(const EvalFrame& frame, const Step::Group& group,
                                      const RepeatContext& start) {
  EvalEnv& env = frame.env;
  std::uint64_t cap = env.arbor().max_repeat();
  std::uint64_t most = group.max && *group.max < cap ? *group.max : cap;

  struct Result {
    RepeatContext state;
    std::uint64_t count;
  };
  std::vector<Result> results;
  if (group.min == 0 && group_predicates_hold(frame, group, start)) {
    if (!env.charge(context_weight(start))) return {};
    results.push_back({start, 0});
  }

  std::vector<RepeatContext> frontier{start};
  for (std::uint64_t t = 1; t <= most; ++t) {
    std::vector<RepeatContext> reached;
    for (const RepeatContext& state : frontier) {
      for (const std::vector<Step>& alt : group.alts) {
        std::vector<RepeatContext> out = walk_steps<GroupStates>(frame, alt, {state});
        if (env.failed()) return {};
        std::move(out.begin(), out.end(), std::back_inserter(reached));
      }
    }
    frontier = dedupe_contexts(std::move(reached));
    if (frontier.empty()) break;
    bool appended = false;
    if (t >= group.min) {
      for (const RepeatContext& state : frontier) {
        if (group_predicates_hold(frame, group, state)) {
          if (!env.charge(context_weight(state))) return {};
          results.push_back({state, t});
          appended = true;
        }
      }
    }
    if (group.reach == Reach::Question && appended) break;
  }

  if (group.reach != Reach::None && !results.empty()) {
    std::uint64_t wanted = results.front().count;
    for (const Result& result : results) {
      wanted = group.reach == Reach::Question ? std::min(wanted, result.count)
                                              : std::max(wanted, result.count);
    }
    std::erase_if(results, [&](const Result& result) { return result.count != wanted; });
  }
  std::vector<RepeatContext> states;
  states.reserve(results.size());
  for (Result& result : results) states.push_back(std::move(result.state));
  return states;
}

ItemList walk_path(const EvalFrame& frame, const std::vector<Step>& steps, NodeId start,
                   const MarkList& initial_marks, const RecallList& initial_recalls) {
  ItemList ways;
  ways.emplace_back(start, initial_recalls, initial_marks, EdgeList{});
  return walk_steps<PathWays>(frame, steps, std::move(ways));
}

}  // namespace druvo
