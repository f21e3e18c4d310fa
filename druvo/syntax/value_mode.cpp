/*
 * Folds a pipeline into one flag: the branch projections seed it, then each stage in turn keeps,
 * sets or clears it.
 */
#include "druvo/syntax/value_mode.hpp"

#include <algorithm>

namespace druvo {

bool value_mode_after(bool before, const Stage& stage) {
  switch (stage.kind()) {
    case StageKind::Push:
    case StageKind::Subcontext:
    case StageKind::ExprPush:
      return false;
    case StageKind::Select:
    case StageKind::Filter:
      return before;
    case StageKind::Nav:
      return std::get<Stage::Nav>(stage.v).branch.projection.has_value();
    default:
      return true;
  }
}

bool value_mode_after(const std::vector<Branch>& branches, const std::vector<Stage>& stages) {
  bool mode = std::any_of(branches.begin(), branches.end(),
                          [](const Branch& branch) { return branch.projection.has_value(); });
  // A projecting branch followed by a push and a filter goes true, false, false.
  for (const Stage& stage : stages) mode = value_mode_after(mode, stage);
  return mode;
}

}  // namespace druvo
