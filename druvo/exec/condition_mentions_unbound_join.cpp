#include "druvo/exec/condition_mentions_unbound_join.hpp"

#include <algorithm>

#include "druvo/exec/find_in_tree.hpp"

namespace druvo {

namespace {

// The stages of a piped expression and a sub-query do not read the bindings under test, so
// the walk stays out of them; a stage is therefore never reached.
struct FindsUnboundJoin : AnswersFalse {
  using AnswersFalse::answers;
  static constexpr DescentReach reach{};

  std::span<const std::optional<std::uint64_t>> bindings;

  // A reference to an unbound join answers at once; otherwise its steps are walked as a path's.
  bool answers(const Expr& expr) const {
    const auto* context = std::get_if<Expr::Context>(&expr.v);
    if (context == nullptr || !context->index) return false;
    std::uint64_t position = *context->index == 0 ? 0 : *context->index - 1;
    return position < bindings.size() && !bindings[position].has_value();
  }
};

}  // namespace

bool condition_mentions_unbound_join(const Cond& cond,
                                     std::span<const std::optional<std::uint64_t>> bindings) {
  // Only a reference to an unbound join answers, so with every join bound there is no walk.
  if (std::all_of(bindings.begin(), bindings.end(),
                  [](const std::optional<std::uint64_t>& bound) { return bound.has_value(); })) {
    return false;
  }
  return find_in_tree(FindsUnboundJoin{{}, bindings}, cond);
}

}  // namespace druvo
