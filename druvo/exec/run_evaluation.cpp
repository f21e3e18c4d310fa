/*
 * Runs a query from its start node to its result. Joined queries run first, each giving the
 * candidate nodes of one join; then every branch is walked from its start nodes and the ways are
 * gathered into one item list. That list is deduplicated where needed, filtered by the joins and
 * passed through the pipeline's stages. The join state sits in one EvalContext that these steps
 * share, while failures are kept in the EvalEnv, which must be asked before the items are used.
 */
#include "druvo/exec/run_evaluation.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "druvo/exec/branch_start_nodes.hpp"
#include "druvo/exec/dispatch_stage.hpp"
#include "druvo/exec/finish_result.hpp"
#include "druvo/exec/identity_index.hpp"
#include "druvo/exec/node_property.hpp"
#include "druvo/exec/pipeline_yields_values.hpp"
#include "druvo/exec/query_walkers.hpp"
#include "druvo/exec/test_condition.hpp"
#include "druvo/exec/walk_path.hpp"

namespace druvo {
namespace {

// The conditions taken out of one joined query. Each predicate must hold a Predicate::Cond, since
// bind_joins reads it with std::get.
struct JoinConditions {
  std::vector<Predicate> predicates;
};

// A depth-first search for nodes of the remaining joins under which every join condition
// holds; an outer join binds none only after each of its candidates failed. The frame's scope
// is the item's.
bool bind_joins(const EvalFrame& item, BindingList& bindings,
                const std::vector<JoinConditions>& conditions, std::size_t inherited) {
  EvalContext& context = item.context;
  // The length of `bindings` is the index of the next join in the context's lists, but
  // `conditions` covers only this query's own joins: with 2 inherited and 3 bound, k is 3 and
  // conditions[1] applies.
  std::size_t k = bindings.size();
  std::size_t join = k - inherited;
  if (join == conditions.size()) return true;
  Scope condition_scope = Scope::nested_in(&item.scope);
  const EvalFrame tried{item.env, context, condition_scope, bindings};
  for (NodeId candidate : context.join_nodes[k]) {
    bindings.push_back(candidate);
    bool holds = std::all_of(conditions[join].predicates.begin(), conditions[join].predicates.end(),
                             [&](const Predicate& predicate) {
                               const Cond& cond = std::get<Predicate::Cond>(predicate.v).cond;
                               return test_condition(tried, candidate, cond);
                             });
    // Success returns without popping, which leaves the full binding to the caller; a failed try
    // pops what it pushed.
    if (holds && bind_joins(item, bindings, conditions, inherited)) return true;
    bindings.pop_back();
  }
  if (!context.join_outer[k]) return false;
  // The join's own conditions are not tested for none, but the joins after it must still be
  // satisfied.
  bindings.push_back(std::nullopt);
  if (bind_joins(item, bindings, conditions, inherited)) return true;
  bindings.pop_back();
  return false;
}

// Keeps, in their order, the items for which bind_joins finds a binding, and gives each the first
// one found.
void join_filter(EvalEnv& env, ItemList& items, std::size_t inherited, const Scope* outer,
                 const std::vector<JoinConditions>& conditions, EvalContext& context) {
  std::size_t kept = 0;
  for (PipelineItem& item : items) {
    // The item's own lists and value; no ordinal and no bindings yet.
    Scope scope = Scope::for_item(item, 0, nullptr, outer);
    scope.ordinal.reset();
    scope.bindings = nullptr;
    // Inherited joins fill their places with none, so the search starts at this query's first own
    // join.
    BindingList bindings(inherited, std::nullopt);
    if (!bind_joins(EvalFrame{env, context, scope}, bindings, conditions, inherited)) continue;
    // When several items stand on one node, the bindings of the first are kept here.
    context.join_bindings.try_emplace(item.node, bindings);
    item.set_bindings(std::move(bindings));
    if (&items[kept] != &item) items[kept] = std::move(item);
    ++kept;
  }
  items.resize(kept);
}

}  // namespace

// Compacts the list in place, keeping the first item of each node and recalls; marks, edges and
// values play no part.
void dedupe_items(ItemList& items) {
  IdentityIndex seen(items.size());
  auto hash_of = [](const PipelineItem& item) {
    return mix_hash(item.node, item.recalls.identity_hash());
  };
  constexpr std::size_t kAhead = 8;
  // Each hash goes to prefetch 8 places before find_or_add needs it: this loop covers items 0 to
  // 7, and step i of the main loop covers item i + 8.
  for (std::size_t i = 0; i < kAhead && i < items.size(); ++i) seen.prefetch(hash_of(items[i]));
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i + kAhead < items.size()) seen.prefetch(hash_of(items[i + kAhead]));
    PipelineItem& item = items[i];
    std::size_t hash = hash_of(item);
    auto repeated = seen.find_or_add(hash, kept, [&](std::size_t earlier) {
      return items[earlier].node == item.node &&
             same_identity(items[earlier].recalls, item.recalls);
    });
    if (repeated) continue;
    if (&items[kept] != &item) items[kept] = std::move(item);
    ++kept;
  }
  items.resize(kept);
}

RunOutcome run_evaluation(EvalEnv& env, const Query& query, NodeId start,
                          const EvalContext& context, const Scope* outer) {
  // After a failure the remaining joined runs return here at once, and the caller gets an empty
  // outcome.
  if (env.failed()) return {};
  EvalContext run;
  run.join_outer = context.join_outer;
  run.join_nodes = context.join_nodes;
  // Counted before this query's joins are appended, so it marks where they begin.
  std::size_t inherited = run.join_count();

  std::vector<JoinConditions> conditions;
  for (const Query& joined : query.correlations) {
    auto [rewritten, taken] = split_join_conditions(joined);
    // Runs with an empty context and no outer scope, so it sees no other join; the conditions
    // taken out wait for join_filter.
    RunOutcome joined_run = run_evaluation(env, rewritten, start, EvalContext{}, nullptr);
    QueryResult result = finish_result(std::move(joined_run.items), joined_run.yields_values);
    // Values offer no nodes to join with: an inner join then drops every item, and an outer one
    // can bind only none.
    run.join_nodes.push_back(result.is_nodes() ? result.nodes() : std::vector<NodeId>{});
    run.join_outer.push_back(joined.outer);
    conditions.push_back({std::move(taken)});
  }

  static const Scope no_scope;
  const Scope& walk_scope = outer != nullptr ? *outer : no_scope;
  const MarkList& marks = walk_scope.mark_list();
  ItemList items;
  std::size_t walks = 0;
  bool marks_alike = true;
  for (const Branch& branch : query.branches) {
    for (NodeId from : branch_start_nodes(branch.anchor, start, env.arbor().root(), marks)) {
      ItemList ways = walk_path(EvalFrame{env, run, walk_scope}, branch.steps, from, marks, {});
      ++walks;
      // Only marking steps and groups give ways marks of their own.
      if (marks_alike &&
          std::any_of(branch.steps.begin(), branch.steps.end(), [](const Step& step) {
            return step.kind() == StepKind::Mark || step.kind() == StepKind::Group;
          })) {
        // Ways are compared within one walk only, since more than one walk leads to dedupe_items
        // anyway.
        for (const WalkState& way : ways) {
          marks_alike = marks_alike && same_identity(way.marks, ways.front().marks);
        }
      }
      // A way is an item already: the first walk's list becomes the item list.
      std::size_t first = items.size();
      if (items.empty()) {
        items = std::move(ways);
      } else {
        items.insert(items.end(), std::make_move_iterator(ways.begin()),
                     std::make_move_iterator(ways.end()));
      }
      if (run.join_bindings.empty() && !branch.projection) continue;
      // Starts at this walk's items, as earlier ones may belong to a branch with another
      // projection.
      for (std::size_t i = first; i < items.size(); ++i) {
        PipelineItem& item = items[i];
        if (!run.join_bindings.empty()) {
          if (auto bound = run.join_bindings.find(item.node); bound != run.join_bindings.end()) {
            item.set_bindings(bound->second);
          }
        }
        if (branch.projection) {
          item.set_value(node_property(env.arbor(), item.node, *branch.projection));
        }
      }
    }
  }
  if (env.failed()) return {};
  // The ways of one walk differ in node, marks or recalls; when their marks are all alike they
  // already differ in what dedupe_items compares.
  if (walks > 1 || !marks_alike) dedupe_items(items);
  // Comes after deduplication, so the search runs once per distinct item, and before the stages,
  // so they find the bindings set.
  if (!query.correlations.empty()) join_filter(env, items, inherited, outer, conditions, run);
  for (const Stage& stage : query.pipeline) {
    items = dispatch_stage(std::move(items), stage, env, run, outer);
  }
  return RunOutcome{std::move(items), pipeline_yields_values(query)};
}

std::expected<QueryResult, QueryError> evaluate_query(const Query& query, const Arbor& arbor,
                                                      EvalLimits limits) {
  EvalEnv env(arbor, limits);
  RunOutcome run = run_evaluation(env, query, arbor.root(), EvalContext{}, nullptr);
  // Checked first because a failed run may return empty or partial items.
  if (const auto& failure = env.failure().error()) return std::unexpected(*failure);
  return finish_result(std::move(run.items), run.yields_values);
}

}  // namespace druvo
