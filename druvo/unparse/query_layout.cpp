#include "druvo/unparse/query_layout.hpp"

#include <variant>

#include "druvo/syntax/value_mode.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "druvo/unparse/text_edges.hpp"

namespace druvo {

namespace {

// Whether the stages of [begin, end) read back from the given mode: navigation is refused
// while items carry values, and a push named by digits while they do not.
bool stages_read_back(bool mode, const std::vector<Stage>& stages, std::size_t begin,
                      std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    const Stage& stage = stages[i];
    if (mode && stage.kind() == StageKind::Nav) return false;
    // A lone path of steps that opens like navigation reads as navigation outside scalar
    // mode, with or without parentheses.
    if (const auto* expr = std::get_if<Stage::Expr>(&stage.v); expr != nullptr && !mode) {
      if (const auto* path = std::get_if<Expr::Path>(&expr->expr.v);
          path != nullptr && path->branch.anchor.kind() == AnchorKind::None &&
          !path->branch.projection &&
          (starts_with_operator(expr_text_head(expr->expr)) ||
           expr_opens_like_navigation(expr->expr))) {
        return false;
      }
    }
    if (const auto* push = std::get_if<Stage::Push>(&stage.v); push != nullptr && !mode) {
      if (push->name && !push->name->empty() && is_all_digits(*push->name)) return false;
    }
    mode = value_mode_after(mode, stage);
  }
  return true;
}

}  // namespace

bool is_path_expression_head(const Query& query) {
  if (query.branches.size() != 1 || query.pipeline.empty()) return false;
  const Branch& branch = query.branches.front();
  if (branch.anchor.kind() != AnchorKind::Root || !branch.steps.empty() || branch.projection) {
    return false;
  }
  const auto* stage = std::get_if<Stage::Expr>(&query.pipeline.front().v);
  if (stage == nullptr) return false;
  const auto* path = std::get_if<Expr::Path>(&stage->expr.v);
  if (path == nullptr || path->branch.anchor.kind() != AnchorKind::None ||
      path->branch.projection) {
    return false;
  }
  // "= /a$ | f" would read as a map pipe.
  return !(expr_ends_in_leaf(stage->expr) && query.pipeline.size() > 1 &&
           stage_starts_with_bar(query.pipeline[1]));
}

std::size_t stages_before_join(const Query& query, std::size_t at_least) {
  const std::vector<Stage>& pipeline = query.pipeline;
  const Query& last = query.correlations.back();
  bool joined_mode = value_mode_after(last.branches, last.pipeline);
  // The first `at_least` stages are written in a form of their own (an expression head).
  bool driver_mode = value_mode_after(query.branches, {});
  for (std::size_t i = 0; i < at_least && i < pipeline.size(); ++i) {
    driver_mode = value_mode_after(driver_mode, pipeline[i]);
  }
  auto wraps = [&pipeline](const std::vector<Branch>& branches, std::size_t next) {
    return next < pipeline.size() && stage_starts_with_bar(pipeline[next]) && !branches.empty() &&
           branch_ends_in_leaf(branches.back());
  };
  // Stages ending in a leaf hop before a "|" go in parentheses, which read back as a group
  // around a navigation branch or a lone path; the split parts one neighbour pair.
  std::vector<bool> nav_wraps(pipeline.size(), false);
  int all_nav_wraps = 0;
  for (std::size_t i = 0; i + 1 < pipeline.size(); ++i) {
    const Branch* branch = nullptr;
    if (const auto* nav = std::get_if<Stage::Nav>(&pipeline[i].v)) branch = &nav->branch;
    if (const auto* expr = std::get_if<Stage::Expr>(&pipeline[i].v)) {
      if (const auto* path = std::get_if<Expr::Path>(&expr->expr.v)) branch = &path->branch;
    }
    nav_wraps[i] =
        branch != nullptr && branch_ends_in_leaf(*branch) && stage_starts_with_bar(pipeline[i + 1]);
    if (nav_wraps[i]) ++all_nav_wraps;
  }
  std::size_t best = at_least;
  int best_cost = -1;
  for (std::size_t split = at_least; split <= pipeline.size(); ++split) {
    if (!stages_read_back(driver_mode, pipeline, at_least, split) ||
        !stages_read_back(joined_mode, pipeline, split, pipeline.size())) {
      continue;
    }
    int cost = all_nav_wraps - (split > 0 && nav_wraps[split - 1] ? 1 : 0) +
               (at_least == 0 && split > 0 && wraps(query.branches, 0) ? 1 : 0) +
               (last.pipeline.empty() && wraps(last.branches, split) ? 1 : 0);
    if (best_cost < 0 || cost < best_cost) {
      best = split;
      best_cost = cost;
    }
    if (cost == 0) break;
  }
  return best;
}

}  // namespace druvo
