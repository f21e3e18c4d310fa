/*
 * Folds the pipeline's stages, in order, over one flag that says whether the items are values,
 * with a stack of saved flags for nested groups and windows. No item is looked at, so an empty run
 * gets the same answer.
 */
#include "druvo/exec/pipeline_yields_values.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "druvo/stdlib/name_tables.hpp"

namespace druvo {

bool pipeline_yields_values(const Query& query) {
  bool values = std::any_of(query.branches.begin(), query.branches.end(),
                            [](const Branch& branch) { return branch.projection.has_value(); });
  // The answers that "group" and "window" set aside for their "ungroup".
  std::vector<bool> saved;
  for (const Stage& stage : query.pipeline) {
    switch (stage.kind()) {
      case StageKind::Agg: {
        const std::string& name = std::get<Stage::Agg>(stage.v).name;
        if (name == "group" || name == "window") {
          saved.push_back(values);
          values = true;
        } else if (name == "ungroup") {
          // Nested saves unwind innermost first: without a projection, group, window, ungroup
          // leaves true, and a second ungroup brings back false.
          values = !saved.empty() && saved.back();
          if (!saved.empty()) saved.pop_back();
        } else if (!stage_takes_key(name)) {
          values = true;
        }
        break;
      }
      case StageKind::Nav:
        // Assigned, not or-ed: a nav without a projection turns an earlier true back to false.
        values = std::get<Stage::Nav>(stage.v).branch.projection.has_value();
        break;
      case StageKind::Push:
      case StageKind::Select:
      case StageKind::Filter:
        break;
      case StageKind::Func:
      case StageKind::Subcontext:
      case StageKind::Expr:
      case StageKind::ExprPush:
      case StageKind::Recall:
      case StageKind::Spread:
      case StageKind::Map:
        values = true;
        break;
    }
  }
  return values;
}

}  // namespace druvo
