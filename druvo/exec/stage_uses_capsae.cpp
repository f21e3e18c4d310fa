#include "druvo/exec/stage_uses_capsae.hpp"

#include "druvo/exec/find_in_tree.hpp"

namespace druvo {

namespace {

// Sub-queries and nav stages run with items of their own, so their capsae is not this
// stage's; the stages of a piped expression run on this stage's items and are entered.
struct FindsCapsae : AnswersFalse {
  using AnswersFalse::answers;
  static constexpr DescentReach reach{.piped_stages = true};

  static bool answers(const Expr& expr) { return expr.kind() == ExprKind::Capsae; }
};

}  // namespace

bool stage_uses_capsae(const Stage& stage) {
  return find_in_tree(FindsCapsae{}, stage);
}

}  // namespace druvo
