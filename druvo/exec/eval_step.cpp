#include "druvo/exec/eval_step.hpp"

#include <algorithm>
#include <string_view>

#include "druvo/exec/identity_index.hpp"
#include "druvo/exec/name_matches.hpp"
#include "druvo/exec/query_walkers.hpp"
#include "druvo/exec/select_by_reach.hpp"
#include "druvo/exec/test_condition.hpp"
#include "druvo/exec/trait_clause_holds.hpp"

namespace druvo {
namespace {

constexpr std::string_view kChild = "[child]";
constexpr std::string_view kParent = "[parent]";
constexpr std::string_view kNext = "[next]";
constexpr std::string_view kPrev = "[prev]";

// One candidate of a hop with the distance that reach measures, the edge a predicate sees and
// the edge by which the walk records its arrival. The labels point at constants, into the hop
// or into the arbor.
struct Candidate {
  Candidate() = default;
  Candidate(NodeId node, std::uint64_t distance, std::string_view label, NodeId from, NodeId to)
      : node(node), distance(distance), label(label), from(from), to(to), arrival_label(label),
        arrival_from(from), arrival_to(to) {}

  NodeId node = 0;
  std::uint64_t distance = 0;
  std::string_view label;
  NodeId from = 0;
  NodeId to = 0;
  std::string_view arrival_label;
  NodeId arrival_from = 0;
  NodeId arrival_to = 0;
};

bool is_reaching(Axis axis) {
  return axis == Axis::Descendant || axis == Axis::Ancestor || axis == Axis::FollowingSiblings ||
         axis == Axis::PrecedingSiblings;
}

bool name_test(const Arbor& arbor, NodeId node, const NameMatcher& matcher, EvalFailure* failure) {
  if (matcher.kind() == NameMatcherKind::Any || matcher.kind() == NameMatcherKind::Dot) {
    return true;
  }
  std::optional<std::string_view> name = arbor.name(node);
  return name && name_matches(matcher, *name, failure);
}

// The parent's children and the node's first position among them; none when it has no parent
// or is not among them.
struct SiblingPlace {
  std::span<const NodeId> siblings;
  std::size_t position = 0;
};
std::optional<SiblingPlace> sibling_place(const Arbor& arbor, NodeId node) {
  std::optional<NodeId> parent = arbor.parent(node);
  if (!parent) return std::nullopt;
  SiblingPlace place{arbor.children(*parent), 0};
  auto found = std::find(place.siblings.begin(), place.siblings.end(), node);
  if (found == place.siblings.end()) return std::nullopt;
  place.position = static_cast<std::size_t>(found - place.siblings.begin());
  return place;
}

void add(std::vector<Candidate>& out, NodeId node, std::uint64_t distance, std::string_view label,
         NodeId from, NodeId to) {
  out.emplace_back(node, distance, label, from, to);
}
void add(std::vector<HopArrival>& out, NodeId node, std::uint64_t, std::string_view label,
         NodeId from, NodeId to) {
  out.push_back(HopArrival{node, Edge{label, from, to}});
}

// Survivors written straight into a walk's list of ways onward from one way.
struct WaysFrom {
  const PipelineItem& way;
  ItemList& out;
};
void add(WaysFrom& ways, NodeId node, std::uint64_t, std::string_view label, NodeId from,
         NodeId to) {
  ways.out.emplace_back(node, ways.way.recalls, ways.way.marks, EdgeList(Edge{label, from, to}));
}

// Survivors of a hop whose predicates are all conditions, tested as the axis offers them (as
// filter_by_conditions tests them) and written straight into the walk's ways.
struct TestedWaysFrom {
  const EvalFrame& frame;
  std::span<const Cond* const> conditions;
  const PipelineItem& way;
  ItemList& out;
};
void add(TestedWaysFrom& ways, NodeId node, std::uint64_t, std::string_view label, NodeId from,
         NodeId to) {
  const Edge edge{label, from, to};
  Scope predicate_scope;
  predicate_scope.marks = &ways.way.marks;
  predicate_scope.edge = &edge;
  predicate_scope.outer = &ways.frame.scope;
  BindingList bindings;
  if (test_predicate(ways.frame.in(predicate_scope), node, ways.conditions, bindings)) {
    ways.out.emplace_back(node, ways.way.recalls, ways.way.marks, EdgeList(edge));
  }
}

template <class Out>
void collect_descendants(const Arbor& arbor, NodeId start, const Step::Hop& hop, Out& out,
                         EvalFailure* failure) {
  struct Pending {
    NodeId node;
    NodeId parent;
    std::uint64_t depth;
  };
  // "*" with no trait or leaf test takes every node without asking the arbor anything.
  const bool takes_all =
      (hop.matcher.kind() == NameMatcherKind::Any || hop.matcher.kind() == NameMatcherKind::Dot) &&
      hop.traits.empty() && !hop.leaf;
  std::vector<Pending> stack;
  auto push_children = [&](NodeId node, std::uint64_t depth) {
    const std::span<const NodeId> children = arbor.children(node);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      stack.push_back({*it, node, depth + 1});
    }
  };
  push_children(start, 0);
  while (!stack.empty()) {
    Pending next = stack.back();
    stack.pop_back();
    if (takes_all || node_test(arbor, next.node, hop, failure)) {
      add(out, next.node, next.depth, kChild, next.parent, next.node);
    }
    push_children(next.node, next.depth);
  }
}

// Every node whose relation designates `target`, in the arbor's pre-order. The walk over the
// whole arbor is made once per relation and evaluation, not once per context node.
template <class Out>
void collect_reverse_resolutions(const Arbor& arbor, ReverseResolutions& reverse, NodeId target,
                                 const Step::Hop& hop, Out& out) {
  std::optional<std::string_view> hint;
  if (hop.hint) hint = *hop.hint;
  for (NodeId node : reverse.designators(arbor, target, hop.property, hint)) {
    if (traits_and_leaf(arbor, node, hop)) add(out, node, 0, hop.property, node, target);
  }
}

// The candidates of the hop's axis from `node`, as Candidates, or straight as the walk's
// arrivals for a hop that has nothing to filter.
template <class Out>
void collect_candidates(const Arbor& arbor, ReverseResolutions& reverse, NodeId node,
                        const Step::Hop& hop, Out& out, EvalFailure* failure) {
  switch (hop.axis) {
    case Axis::Child: {
      if (const auto* named = std::get_if<NameMatcher::Name>(&hop.matcher.v)) {
        for (NodeId child : arbor.children_named(node, named->text)) {
          if (traits_and_leaf(arbor, child, hop)) add(out, child, 0, kChild, node, child);
        }
        return;
      }
      for (NodeId child : arbor.children(node)) {
        if (node_test(arbor, child, hop, failure)) add(out, child, 0, kChild, node, child);
      }
      return;
    }
    case Axis::Descendant:
      collect_descendants(arbor, node, hop, out, failure);
      return;
    case Axis::Parent: {
      std::optional<NodeId> parent = arbor.parent(node);
      if (parent && node_test(arbor, *parent, hop, failure)) {
        add(out, *parent, 0, kParent, node, *parent);
      }
      return;
    }
    case Axis::Ancestor: {
      NodeId below = node;
      std::uint64_t distance = 0;
      for (std::optional<NodeId> up = arbor.parent(node); up; up = arbor.parent(*up)) {
        ++distance;
        if (node_test(arbor, *up, hop, failure)) add(out, *up, distance, kParent, below, *up);
        below = *up;
      }
      return;
    }
    case Axis::NextSibling:
    case Axis::PrevSibling:
    case Axis::FollowingSiblings:
    case Axis::PrecedingSiblings: {
      std::optional<SiblingPlace> place = sibling_place(arbor, node);
      if (!place) return;
      const std::span<const NodeId> siblings = place->siblings;
      std::size_t at = place->position;
      auto offer = [&](std::size_t index, std::uint64_t distance, std::string_view label) {
        if (node_test(arbor, siblings[index], hop, failure)) {
          add(out, siblings[index], distance, label, node, siblings[index]);
        }
      };
      if (hop.axis == Axis::NextSibling) {
        if (at + 1 < siblings.size()) offer(at + 1, 0, kNext);
      } else if (hop.axis == Axis::PrevSibling) {
        if (at > 0) offer(at - 1, 0, kPrev);
      } else if (hop.axis == Axis::FollowingSiblings) {
        for (std::size_t i = at + 1; i < siblings.size(); ++i) offer(i, i - at, kNext);
      } else {
        for (std::size_t i = 0; i < at; ++i) offer(i, at - i, kPrev);
      }
      return;
    }
    case Axis::EdgeOut:
    case Axis::EdgeIn:
    case Axis::EdgeBoth: {
      if (hop.axis != Axis::EdgeIn) {
        for (const EdgeLink& link : arbor.edges_out(node)) {
          if (matcher_accepts(hop.matcher, link.label, failure) &&
              traits_and_leaf(arbor, link.node, hop)) {
            add(out, link.node, 0, link.label, node, link.node);
          }
        }
      }
      if (hop.axis != Axis::EdgeOut) {
        for (const EdgeLink& link : arbor.edges_in(node)) {
          if (matcher_accepts(hop.matcher, link.label, failure) &&
              traits_and_leaf(arbor, link.node, hop)) {
            add(out, link.node, 0, link.label, link.node, node);
          }
        }
      }
      return;
    }
    case Axis::Resolve: {
      std::optional<std::string_view> hint;
      if (hop.hint) hint = *hop.hint;
      std::optional<NodeId> target = arbor.resolve(node, hop.property, hint);
      if (target && traits_and_leaf(arbor, *target, hop)) {
        add(out, *target, 0, hop.property, node, *target);
      }
      return;
    }
    case Axis::ReverseResolve:
      collect_reverse_resolutions(arbor, reverse, node, hop, out);
      return;
  }
}

void select_index(std::vector<Candidate>& candidates, std::int64_t index) {
  auto length = static_cast<std::int64_t>(candidates.size());
  std::int64_t position = -1;
  if (index >= 1 && index <= length) position = index - 1;
  if (index < 0 && length + index >= 0) position = length + index;
  if (position < 0) {
    candidates.clear();
    return;
  }
  Candidate chosen = candidates[static_cast<std::size_t>(position)];
  candidates.assign(1, chosen);
}

void select_range(std::vector<Candidate>& candidates, std::optional<std::int64_t> from,
                  std::optional<std::int64_t> to) {
  auto length = static_cast<std::int64_t>(candidates.size());
  std::int64_t start = 0;
  if (from && *from > 0) start = *from - 1;
  if (from && *from < 0) start = std::max<std::int64_t>(0, length + *from);
  std::int64_t end = length;
  if (to && *to == 0) end = 0;
  if (to && *to > 0) end = std::min(length, *to);
  if (to && *to < 0) end = std::max<std::int64_t>(length + *to, -1) + 1;
  if (start >= end) {
    candidates.clear();
    return;
  }
  candidates.erase(candidates.begin() + end, candidates.end());
  candidates.erase(candidates.begin(), candidates.begin() + start);
}

void filter_by_conditions(const EvalFrame& frame, std::vector<Candidate>& candidates,
                          std::span<const Cond* const> conditions, const MarkList& marks) {
  std::size_t kept = 0;
  for (const Candidate& candidate : candidates) {
    Edge edge{candidate.label, candidate.from, candidate.to};
    Scope predicate_scope;
    predicate_scope.marks = &marks;
    predicate_scope.edge = &edge;
    predicate_scope.outer = &frame.scope;
    BindingList bindings;
    if (test_predicate(frame.in(predicate_scope), candidate.node, conditions, bindings)) {
      candidates[kept++] = candidate;
    }
  }
  candidates.resize(kept);
}

}  // namespace

bool traits_and_leaf(const Arbor& arbor, NodeId node, const Step::Hop& hop) {
  if (!hop.traits.empty()) {
    const std::span<const std::string> traits = arbor.traits(node);
    for (const TraitClause& clause : hop.traits) {
      if (!trait_clause_holds(clause.literals, traits)) return false;
    }
  }
  return !hop.leaf || arbor.children(node).empty();
}

bool node_test(const Arbor& arbor, NodeId node, const Step::Hop& hop, EvalFailure* failure) {
  return name_test(arbor, node, hop.matcher, failure) && traits_and_leaf(arbor, node, hop);
}

namespace {

// A walk records the first accepted link to a node as the edge of its arrival, whichever of
// several links to it the candidate came by; the outgoing links come first for "--". One pass
// over the candidates in collection order finds the first of each node.
void name_first_links(std::vector<Candidate>& candidates) {
  if (candidates.size() < 2) return;
  IdentityIndex first(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const NodeId node = candidates[i].node;
    auto earlier = first.find_or_add(static_cast<std::size_t>(node), i,
                                     [&](std::size_t at) { return candidates[at].node == node; });
    if (!earlier) continue;
    const Candidate& link = candidates[*earlier];
    candidates[i].arrival_label = link.label;
    candidates[i].arrival_from = link.from;
    candidates[i].arrival_to = link.to;
  }
}

bool is_edge_axis(Axis axis) {
  return axis == Axis::EdgeOut || axis == Axis::EdgeIn || axis == Axis::EdgeBoth;
}

// The hop's surviving candidates in order, before reach.
void surviving_candidates(const EvalFrame& frame, NodeId node, const Step::Hop& hop,
                          const MarkList& marks, std::vector<Candidate>& candidates) {
  EvalEnv& env = frame.env;
  const Arbor& arbor = env.arbor();
  collect_candidates(arbor, env.reverse_resolutions(), node, hop, candidates, &env.failure());
  if (is_edge_axis(hop.axis)) name_first_links(candidates);

  std::vector<const Cond*> run;
  for (std::size_t i = 0; i < hop.predicates.size() && !candidates.empty(); ++i) {
    const Predicate& predicate = hop.predicates[i];
    switch (predicate.kind()) {
      case PredicateKind::Index:
        select_index(candidates, std::get<Predicate::Index>(predicate.v).index);
        break;
      case PredicateKind::Range: {
        const auto& range = std::get<Predicate::Range>(predicate.v);
        select_range(candidates, range.from, range.to);
        break;
      }
      case PredicateKind::Cond: {
        // A run of consecutive conditions is one filter.
        run.clear();
        while (i < hop.predicates.size() && hop.predicates[i].kind() == PredicateKind::Cond) {
          run.push_back(&std::get<Predicate::Cond>(hop.predicates[i].v).cond);
          ++i;
        }
        --i;
        filter_by_conditions(frame, candidates, run, marks);
        break;
      }
    }
  }
}

// Whether the hop's candidates can be tested one by one as the axis offers them, with the same
// answers and the same first failure as testing them after all are collected: its predicates
// are all conditions, no reach or link order needs the whole list, the name test cannot fail
// (only a regular expression can), and the axis holds no list of the evaluation's own while the
// conditions run (reverse resolutions do).
bool tests_as_offered(const Step::Hop& hop) {
  if (is_edge_axis(hop.axis) || hop.axis == Axis::ReverseResolve) return false;
  if (is_reaching(hop.axis) && hop.reach != Reach::None) return false;
  if (hop.matcher.kind() == NameMatcherKind::Regex) return false;
  return std::all_of(hop.predicates.begin(), hop.predicates.end(), [](const Predicate& predicate) {
    return predicate.kind() == PredicateKind::Cond;
  });
}

// Reach keeps the candidates at the smallest or largest distance, in order.
void apply_reach(const Step::Hop& hop, std::vector<Candidate>& candidates) {
  if (!is_reaching(hop.axis) || hop.reach == Reach::None || candidates.empty()) return;
  std::uint64_t wanted = candidates.front().distance;
  for (const Candidate& candidate : candidates) {
    wanted = hop.reach == Reach::Question ? std::min(wanted, candidate.distance)
                                          : std::max(wanted, candidate.distance);
  }
  std::erase_if(candidates,
                [&](const Candidate& candidate) { return candidate.distance != wanted; });
}

}  // namespace

void eval_step(const EvalFrame& frame, NodeId node, const Step::Hop& hop, const MarkList& marks,
               std::vector<NodeId>& out) {
  std::vector<Candidate> candidates;
  surviving_candidates(frame, node, hop, marks, candidates);
  apply_reach(hop, candidates);
  if (out.empty()) out.reserve(candidates.size());
  for (const Candidate& candidate : candidates) out.push_back(candidate.node);
}

void eval_step(const EvalFrame& frame, NodeId node, const Step::Hop& hop, const MarkList& marks,
               std::vector<HopArrival>& out) {
  EvalEnv& env = frame.env;
  // Without predicates, a reach to apply or links to tell apart, every candidate survives with
  // its axis edge as its arrival.
  if (hop.predicates.empty() && !is_edge_axis(hop.axis) &&
      (!is_reaching(hop.axis) || hop.reach == Reach::None)) {
    collect_candidates(env.arbor(), env.reverse_resolutions(), node, hop, out, &env.failure());
    return;
  }
  std::vector<Candidate> candidates;
  surviving_candidates(frame, node, hop, marks, candidates);
  apply_reach(hop, candidates);
  if (out.empty()) out.reserve(candidates.size());
  for (const Candidate& candidate : candidates) {
    out.push_back(HopArrival{candidate.node, Edge{candidate.arrival_label, candidate.arrival_from,
                                                  candidate.arrival_to}});
  }
}

void eval_step(const EvalFrame& frame, const PipelineItem& way, const Step::Hop& hop,
               ItemList& out) {
  EvalEnv& env = frame.env;
  if (hop.predicates.empty() && !is_edge_axis(hop.axis) &&
      (!is_reaching(hop.axis) || hop.reach == Reach::None)) {
    WaysFrom ways{way, out};
    collect_candidates(env.arbor(), env.reverse_resolutions(), way.node, hop, ways, &env.failure());
    return;
  }
  if (tests_as_offered(hop)) {
    std::vector<const Cond*> conditions;
    conditions.reserve(hop.predicates.size());
    for (const Predicate& predicate : hop.predicates) {
      conditions.push_back(&std::get<Predicate::Cond>(predicate.v).cond);
    }
    TestedWaysFrom ways{frame, conditions, way, out};
    collect_candidates(env.arbor(), env.reverse_resolutions(), way.node, hop, ways, &env.failure());
    return;
  }
  std::vector<Candidate> candidates;
  surviving_candidates(frame, way.node, hop, way.marks, candidates);
  apply_reach(hop, candidates);
  for (const Candidate& candidate : candidates) {
    out.emplace_back(
        candidate.node, way.recalls, way.marks,
        EdgeList(Edge{candidate.arrival_label, candidate.arrival_from, candidate.arrival_to}));
  }
}

std::size_t candidate_bound(const Arbor& arbor, NodeId node, Axis axis) {
  if (axis == Axis::Child) return arbor.children(node).size();
  if (axis != Axis::Descendant) return 0;
  // In the walk's own order, so that an arbor which makes its nodes as they are first asked for
  // makes them as it would have without the count.
  std::size_t count = 0;
  std::vector<NodeId> pending{node};
  while (!pending.empty()) {
    const std::span<const NodeId> children = arbor.children(pending.back());
    pending.pop_back();
    count += children.size();
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return count;
}

bool test_predicate(const EvalFrame& frame, NodeId node, std::span<const Cond* const> conditions,
                    BindingList& bindings) {
  EvalContext& context = frame.context;
  std::size_t bound = bindings.size();
  if (bound >= context.join_count()) {
    const EvalFrame tried = frame.bound_by(bindings);
    for (const Cond* condition : conditions) {
      if (condition_mentions_unbound_join(*condition, bindings)) continue;
      if (!test_condition(tried, node, *condition)) return false;
    }
    if (bound > 0) context.join_bindings.try_emplace(node, bindings);
    return true;
  }
  for (NodeId candidate : context.join_nodes[bound]) {
    bindings.push_back(candidate);
    bool holds = test_predicate(frame, node, conditions, bindings);
    bindings.pop_back();
    if (holds) return true;
  }
  if (!context.join_outer[bound]) return false;
  bindings.push_back(std::nullopt);
  bool holds = test_predicate(frame, node, conditions, bindings);
  bindings.pop_back();
  return holds;
}

}  // namespace druvo
