#pragma once
// A read-only walk over every expression inside a subtree, with an explicit stack: the walks of
// the syntax checks must not recurse, since chains of operators nest as deep as they are long.

#include <type_traits>

#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/syntax/tree_children.hpp"

namespace druvo {

// Calls `visit(const Expr&)` for each expression inside `root` (the root itself included when
// it is one), parents before their children. `visit` returns false to end the walk early; the
// result is false exactly when it did.
template <class Node, class Visit>
bool for_each_expression(const Node& root, Visit&& visit) {
  return tree::walk(root, [&visit](const auto& node) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(node)>, Expr>) {
      return static_cast<bool>(visit(node));
    } else {
      return true;
    }
  });
}

}  // namespace druvo
