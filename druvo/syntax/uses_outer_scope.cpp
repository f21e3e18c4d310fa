#include "druvo/syntax/uses_outer_scope.hpp"

#include "druvo/syntax/for_each_expression.hpp"

namespace druvo {

namespace {

template <class Node>
bool contains_outer(const Node& root) {
  // The walk stops at the first one found, so its inner expression is never examined.
  return !for_each_expression(root,
                              [](const Expr& expr) { return expr.kind() != ExprKind::Outer; });
}

}  // namespace

bool uses_outer_scope(const Query& query) {
  return contains_outer(query);
}
bool uses_outer_scope(const Step& step) {
  return contains_outer(step);
}
bool uses_outer_scope(const Stage& stage) {
  return contains_outer(stage);
}
bool uses_outer_scope(const Cond& cond) {
  return contains_outer(cond);
}
bool uses_outer_scope(const Expr& expr) {
  return contains_outer(expr);
}

}  // namespace druvo
