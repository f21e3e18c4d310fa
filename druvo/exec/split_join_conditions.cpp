/*
 * Separates a joined query's conditions on other joined nodes or the driver from the predicates it
 * can test alone. It edits a copy, so the caller's query keeps its predicates.
 */
#include "druvo/exec/split_join_conditions.hpp"

#include "druvo/syntax/max_join_ref.hpp"
#include "druvo/syntax/uses_outer_scope.hpp"

namespace druvo {

namespace {

bool is_join_condition(const Predicate& predicate) {
  const auto* condition = std::get_if<Predicate::Cond>(&predicate.v);
  return condition != nullptr &&
         (max_join_ref(condition->cond) > 0 || uses_outer_scope(condition->cond));
}

}  // namespace

std::pair<Query, std::vector<Predicate>> split_join_conditions(const Query& joined) {
  std::pair<Query, std::vector<Predicate>> split{joined, {}};
  // These names refer into split, so edits through them are what gets returned.
  auto& [rewritten, taken] = split;
  for (Branch& branch : rewritten.branches) {
    if (branch.steps.empty()) continue;
    auto* hop = std::get_if<Step::Hop>(&branch.steps.back().v);
    if (hop == nullptr) continue;
    std::vector<Predicate> kept;
    for (Predicate& predicate : hop->predicates) {
      (is_join_condition(predicate) ? taken : kept).push_back(std::move(predicate));
    }
    // Replaces a list whose predicates have all been moved from.
    hop->predicates = std::move(kept);
  }
  return split;
}

}  // namespace druvo
