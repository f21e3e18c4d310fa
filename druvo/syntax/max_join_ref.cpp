/*
 * Finds the largest context index in a subtree by visiting its expressions; the public overloads
 * share one template and differ only in the root's type.
 */
#include "druvo/syntax/max_join_ref.hpp"

#include <algorithm>

#include "druvo/syntax/for_each_expression.hpp"

namespace druvo {

namespace {

template <class Node>
std::uint64_t highest_context_index(const Node& root) {
  std::uint64_t highest = 0;
  for_each_expression(root, [&highest](const Expr& expr) {
    if (const auto* context = std::get_if<Expr::Context>(&expr.v); context && context->index) {
      highest = std::max(highest, *context->index);
    }
    // The walk must go on after a match, since a later index may be higher: "$*2 + $*5" gives 5.
    return true;
  });
  return highest;
}

}  // namespace

std::uint64_t max_join_ref(const Query& query) {
  return highest_context_index(query);
}
std::uint64_t max_join_ref(const Step& step) {
  return highest_context_index(step);
}
std::uint64_t max_join_ref(const Stage& stage) {
  return highest_context_index(stage);
}
std::uint64_t max_join_ref(const Cond& cond) {
  return highest_context_index(cond);
}
std::uint64_t max_join_ref(const Expr& expr) {
  return highest_context_index(expr);
}

}  // namespace druvo
