#include "druvo/exec/query_uses_sh.hpp"

#include "druvo/exec/find_in_tree.hpp"

namespace druvo {

namespace {

// This walk stands alone in front of running a command, so it enters every part of the tree,
// sub-queries and nav stages included.
struct FindsSh : AnswersFalse {
  using AnswersFalse::answers;
  static constexpr DescentReach reach{.subqueries = true, .nav_stages = true, .piped_stages = true};

  static bool answers(const Stage& stage) {
    if (const auto* func = std::get_if<Stage::Func>(&stage.v)) return func->name == "sh";
    if (const auto* agg = std::get_if<Stage::Agg>(&stage.v)) return agg->name == "sh";
    return false;
  }
};

}  // namespace

bool query_uses_sh(const Query& query) {
  return find_in_tree(FindsSh{}, query);
}

}  // namespace druvo
