#pragma once
// A read-only walk over every expression inside a subtree, with an explicit stack: the walks of
// the syntax checks must not recurse, since chains of operators nest as deep as they are long.

#include <variant>
#include <vector>

#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/syntax/tree_children.hpp"

namespace druvo {

// Calls `visit(const Expr&)` for each expression inside `root` (the root itself included when
// it is one), parents before their children. `visit` returns false to end the walk early; the
// result is false exactly when it did.
template <class Node, class Visit>
bool for_each_expression(const Node& root, Visit&& visit) {
  using Pending = std::variant<const Query*, const Step*, const Stage*, const Cond*, const Expr*>;
  std::vector<Pending> pending{&root};
  auto push = [&pending](const auto& child) { pending.emplace_back(&child); };
  while (!pending.empty()) {
    Pending node = pending.back();
    pending.pop_back();
    bool go_on = std::visit(
        [&](const auto* inner) {
          if constexpr (std::is_same_v<decltype(inner), const Expr*>) {
            if (!visit(*inner)) return false;
          }
          tree::for_each_child(*inner, push);
          return true;
        },
        node);
    if (!go_on) return false;
  }
  return true;
}

}  // namespace druvo
