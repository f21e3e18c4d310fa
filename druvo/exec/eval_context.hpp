#pragma once
// The state of one evaluation run (its joins) and of one whole evaluation (the arbor, its unit
// resolution, the regular expressions compiled so far and the reverse resolutions found so far).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/exec/eval_failure.hpp"
#include "druvo/exec/pipeline_item.hpp"
#include "druvo/exec/regex_cache.hpp"
#include "druvo/exec/reverse_resolutions.hpp"
#include "druvo/exec/stage_uses_capsae.hpp"
#include "druvo/quantity/unit_resolver.hpp"

namespace druvo {

// One per run: the joined queries visible in it, inherited ones first.
struct EvalContext {
  std::vector<bool> join_outer;                 // written "<=>?"
  std::vector<std::vector<NodeId>> join_nodes;  // each joined query's result nodes
  // The first complete binding found for a node. Only membership is used, never its order.
  std::unordered_map<NodeId, BindingList> join_bindings;

  std::size_t join_count() const { return join_nodes.size(); }
};

// One per evaluation; sub-queries share it. It refers to the arbor, so it stays in place.
// It also keeps, per stage of the query, whether the stage reads the capsae operand: a piped
// expression dispatches its stages once per item, and the answer is the stage's alone.
class EvalEnv {
 public:
  explicit EvalEnv(const Arbor& arbor, EvalLimits limits = {})
      : arbor_(arbor), units_{&arbor}, budget_(limits.budget), regexes_(&failure_) {}
  EvalEnv(const EvalEnv&) = delete;
  EvalEnv& operator=(const EvalEnv&) = delete;

  const Arbor& arbor() const { return arbor_; }
  UnitResolver units() const { return UnitResolver(units_); }
  RegexCache& regexes() { return regexes_; }
  ReverseResolutions& reverse_resolutions() { return reverse_resolutions_; }
  // stage_uses_capsae(stage), found on the first call for that stage.
  bool stage_uses_capsae(const Stage& stage) {
    auto [known, added] = capsae_by_stage_.try_emplace(&stage, false);
    if (added) {
      known->second = druvo::stage_uses_capsae(stage);
      ++capsae_walks_;
    }
    return known->second;
  }
  // How many stages stage_uses_capsae walked so far.
  std::size_t capsae_walks() const { return capsae_walks_; }

  // The first failure ends the evaluation: from then on every walk and stage gives nothing, so
  // what is left runs out quickly, and the result is the failure.
  EvalFailure& failure() { return failure_; }
  bool failed() const { return failure_.failed(); }

  // Draws `entries` new items, paths or contexts from the budget; false once it is spent, which
  // fails the evaluation. Entries are never given back, so the count bounds both what the
  // evaluation holds at once and the work it does.
  bool charge(std::size_t entries) {
    if (failure_.failed()) return false;
    if (entries <= budget_ - used_) {
      used_ += entries;
      return true;
    }
    failure_.fail(QueryError::eval("the query outgrew the evaluation budget of " +
                                   std::to_string(budget_) + " items, paths and walk contexts"));
    return false;
  }
  std::size_t charged() const { return used_; }
  std::size_t remaining() const { return budget_ - used_; }

 private:
  struct ArborUnits {
    const Arbor* arbor;
    std::optional<ResolvedUnit> operator()(std::string_view unit) const {
      return arbor->unit(unit);
    }
  };

  const Arbor& arbor_;
  ArborUnits units_;
  EvalFailure failure_;
  std::size_t budget_;
  std::size_t used_ = 0;
  RegexCache regexes_;
  ReverseResolutions reverse_resolutions_;
  // The query and its stages outlive the evaluation, so their addresses identify them.
  std::unordered_map<const Stage*, bool> capsae_by_stage_;
  std::size_t capsae_walks_ = 0;
};

}  // namespace druvo
