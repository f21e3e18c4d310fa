/*
 * Checks a parsed join by measuring the highest "$*k" in each part of the tree, where 0 means that
 * there is none. The driver's steps are checked first, then its pipeline against the number of
 * joined expressions, and then each joined expression's branches and own pipeline. The query is
 * read and never changed, so the checks can be run on a finished tree without affecting it.
 */
#include "druvo/parser/join_rules.hpp"

#include <string>

#include "druvo/parser/parser.hpp"
#include "druvo/syntax/max_join_ref.hpp"
#include "druvo/syntax/uses_outer_scope.hpp"

namespace druvo {

namespace {

// A condition that mentions neither "$*k" nor the outer scope is an ordinary filter and does not
// count.
bool is_join_condition(const Cond& cond) {
  return max_join_ref(cond) > 0 || uses_outer_scope(cond);
}

std::expected<void, QueryError> check_joined_branch(const Branch& branch, std::uint64_t number) {
  for (std::size_t i = 0; i < branch.steps.size(); ++i) {
    const Step& step = branch.steps[i];
    std::uint64_t reference = max_join_ref(step);
    if (reference == 0 && !uses_outer_scope(step)) continue;
    // Refused if the step is not the last one, or if it is the last but not a hop, such as a
    // group.
    if (i + 1 != branch.steps.size() || step.kind() != StepKind::Hop) {
      return fail("join conditions belong in the joined expression's final step's brackets");
    }
    // Joined expression 2 may use "$*1", while "$*2" is itself and fails as 2 >= 2. For the first
    // one any "$*k" fails, but a step using just "$$" has reference 0 and passes.
    if (reference >= number) {
      return fail("joined expression #" + std::to_string(number) + " references '$*" +
                  std::to_string(reference) +
                  "'; it may only reference expressions joined before it ('$*1'..'$*" +
                  std::to_string(number - 1) + "') \u2014 the driver is '$$'");
    }
  }
  // A branch without steps has no final hop to check, and back() needs a non-empty list.
  if (branch.steps.empty()) return {};
  const auto* hop = std::get_if<Step::Hop>(&branch.steps.back().v);
  if (hop == nullptr) return {};
  // Stays set once a join condition has been seen. A positional selection followed by a join
  // condition passes, the reverse order fails, and ordinary conditions in between change nothing.
  bool after_condition = false;
  for (const Predicate& predicate : hop->predicates) {
    if (const auto* cond = std::get_if<Predicate::Cond>(&predicate.v)) {
      after_condition = after_condition || is_join_condition(cond->cond);
    } else if (after_condition) {
      return fail(
          "positional selection after a join condition is ambiguous \u2014 select before the "
          "join condition, or in the pipeline");
    }
  }
  return {};
}

}  // namespace

std::expected<void, QueryError> check_join_rules(const Query& query) {
  for (const Branch& branch : query.branches) {
    for (const Step& step : branch.steps) {
      if (max_join_ref(step) > 0) {
        return fail(
            "the first expression drives the join and cannot reference '$*k'; join conditions "
            "belong on the joined expression: 'A <=> B[::x = $$::x]'");
      }
    }
  }
  const std::uint64_t joined_count = query.correlations.size();
  for (const Stage& stage : query.pipeline) {
    std::uint64_t reference = max_join_ref(stage);
    // With two joined expressions "$*2" passes and "$*3" fails; with none, any "$*k" fails because
    // 1 > 0.
    if (reference > joined_count) {
      return fail("the pipeline references '$*" + std::to_string(reference) + "', but only " +
                  std::to_string(joined_count) + " expression(s) are joined");
    }
  }
  for (std::size_t i = 0; i < query.correlations.size(); ++i) {
    const Query& joined = query.correlations[i];
    for (const Branch& branch : joined.branches) {
      // The index is passed on as i + 1 because "$*k" counts from 1.
      if (auto checked = check_joined_branch(branch, i + 1); !checked) return checked;
    }
    for (const Stage& stage : joined.pipeline) {
      if (max_join_ref(stage) > 0) {
        return fail(
            "a joined expression's own pipeline shapes its context before the join and cannot "
            "reference '$*k'; join conditions belong in its final step's brackets");
      }
    }
  }
  return {};
}

}  // namespace druvo
