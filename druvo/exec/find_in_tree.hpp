#pragma once
// The walk the query walkers share: tree::walk over the syntax tree, which keeps its pending
// nodes in a vector rather than on the call stack.
//
// A walker is a family object that customises the descent in two places only:
// - `reach`, a DescentReach: whether it enters sub-queries, nav stages and the stages of piped
//   expressions, the parts walkers disagree on;
// - `answers(node)`: its own test of a node, true to end the walk at once. It has one overload
//   per node type it tests and takes the false answer for the others from AnswersFalse.
// Everything else is looked into alike by every walker.

#include <type_traits>

#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/syntax/tree_children.hpp"

namespace druvo {

// The parts a walker may enter or leave out; all others are always entered.
struct DescentReach {
  bool subqueries = false;    // the query of a subcontext step or stage
  bool nav_stages = false;    // the steps of a nav stage
  bool piped_stages = false;  // the stages of a piped expression (its base is always entered)
};

// The answer for every node type a family does not test. A family derives from it and brings
// it beside its own overloads with `using AnswersFalse::answers;`.
struct AnswersFalse {
  template <class Node>
  static bool answers(const Node& /*node*/) {
    return false;
  }
};

// Whether the descent enters `child` below `parent`. The three parts a reach may leave out are
// told apart by the types alone: a query below a step or a stage is the sub-query of a push or
// of a subcontext (a query's correlated queries are always entered), steps below a stage are
// those of a nav stage, and a stage below an expression is a stage of a piped expression.
template <class Parent, class Child>
bool descent_enters(const DescentReach& reach) {
  if constexpr (std::is_same_v<Child, Query> && !std::is_same_v<Parent, Query>) {
    return reach.subqueries;
  } else if constexpr (std::is_same_v<Parent, Stage> && std::is_same_v<Child, Step>) {
    return reach.nav_stages;
  } else if constexpr (std::is_same_v<Parent, Expr> && std::is_same_v<Child, Stage>) {
    return reach.piped_stages;
  } else {
    return true;
  }
}

// True as soon as the family answers true for some node reached from `root` by the descent;
// the nodes are visited depth first, and the order does not change the answer.
template <class Family, class Root>
bool find_in_tree(const Family& family, const Root& root) {
  return !tree::walk(
      root, [&family](const auto& node) { return !family.answers(node); },
      [&family](const auto& parent, const auto& child) {
        return descent_enters<std::remove_cvref_t<decltype(parent)>,
                              std::remove_cvref_t<decltype(child)>>(family.reach);
      });
}

}  // namespace druvo
