#pragma once
// The sub-nodes of each recursively nesting node type (Query, Step, Stage, Cond, Expr) that lie
// directly below it, looking through the plain records in between (branches, predicates, stage
// arguments, match arms, interpolation segments, push bodies). Copies, destructors and the tree
// walks all drive their explicit stacks with it, so the five types are the only places where a
// walk has to stop and push.
//
// The order is the source order of the syntax. Constness follows the node: a const node gives
// const children. Empty boxes (left behind by a move) are skipped.
//
// `walk` is the read-only walk over a whole subtree on top of it, for the walks that look at
// nodes without building anything per record in between.

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <variant>
#include <vector>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo::tree {

template <class T, class Node>
inline constexpr bool is_node_v = std::is_same_v<std::remove_const_t<Node>, T>;

template <class B, class Visit>
void visit_box(B& box, Visit& visit) {
  if (box) visit(*box);
}

template <class Steps, class Visit>
void visit_steps(Steps& steps, Visit& visit) {
  for (auto& step : steps) visit(step);
}

template <class Predicates, class Visit>
void visit_predicates(Predicates& predicates, Visit& visit) {
  for (auto& predicate : predicates) {
    if (auto* cond = std::get_if<Predicate::Cond>(&predicate.v)) visit(cond->cond);
  }
}

template <class Args, class Visit>
void visit_stage_args(Args& args, Visit& visit) {
  for (auto& arg : args) {
    if (auto* expr = std::get_if<StageArg::Expr>(&arg.v)) visit(expr->expr);
  }
}

template <class Node, class Visit>
requires is_node_v<Query, Node>
void for_each_child(Node& query, Visit&& visit) {
  for (auto& joined : query.correlations) visit(joined);
  for (auto& branch : query.branches) visit_steps(branch.steps, visit);
  for (auto& stage : query.pipeline) visit(stage);
}

template <class Node, class Visit>
requires is_node_v<Step, Node>
void for_each_child(Node& step, Visit&& visit) {
  std::visit(
      [&](auto& alt) {
        using A = std::remove_cvref_t<decltype(alt)>;
        if constexpr (std::is_same_v<A, Step::Hop>) {
          visit_predicates(alt.predicates, visit);
        } else if constexpr (std::is_same_v<A, Step::Group>) {
          for (auto& steps : alt.alts) visit_steps(steps, visit);
          visit_predicates(alt.predicates, visit);
        } else if constexpr (std::is_same_v<A, Step::Push>) {
          if (auto* expr = std::get_if<PushBody::Expr>(&alt.body.v)) visit(expr->expr);
          if (auto* query = std::get_if<PushBody::Query>(&alt.body.v)) visit(query->query);
        }
      },
      step.v);
}

template <class Node, class Visit>
requires is_node_v<Stage, Node>
void for_each_child(Node& stage, Visit&& visit) {
  std::visit(
      [&](auto& alt) {
        using A = std::remove_cvref_t<decltype(alt)>;
        if constexpr (std::is_same_v<A, Stage::Func> || std::is_same_v<A, Stage::Agg>) {
          visit_stage_args(alt.args, visit);
        } else if constexpr (std::is_same_v<A, Stage::Subcontext>) {
          visit(alt.query);
        } else if constexpr (std::is_same_v<A, Stage::Expr> || std::is_same_v<A, Stage::ExprPush>) {
          visit(alt.expr);
        } else if constexpr (std::is_same_v<A, Stage::Select>) {
          if (auto* cond = std::get_if<Predicate::Cond>(&alt.predicate.v)) visit(cond->cond);
        } else if constexpr (std::is_same_v<A, Stage::Filter>) {
          visit(alt.cond);
        } else if constexpr (std::is_same_v<A, Stage::Nav>) {
          visit_steps(alt.branch.steps, visit);
        } else if constexpr (std::is_same_v<A, Stage::Map>) {
          visit_box(alt.stage, visit);
        }
      },
      stage.v);
}

template <class Node, class Visit>
requires is_node_v<Cond, Node>
void for_each_child(Node& cond, Visit&& visit) {
  std::visit(
      [&](auto& alt) {
        using A = std::remove_cvref_t<decltype(alt)>;
        if constexpr (std::is_same_v<A, Cond::Or> || std::is_same_v<A, Cond::And>) {
          visit_box(alt.lhs, visit);
          visit_box(alt.rhs, visit);
        } else if constexpr (std::is_same_v<A, Cond::Not>) {
          visit_box(alt.operand, visit);
        } else if constexpr (std::is_same_v<A, Cond::Compare>) {
          visit(alt.lhs);
          visit(alt.rhs);
        } else if constexpr (std::is_same_v<A, Cond::Test>) {
          visit(alt.expr);
        }
      },
      cond.v);
}

template <class Node, class Visit>
requires is_node_v<Expr, Node>
void for_each_child(Node& expr, Visit&& visit) {
  std::visit(
      [&](auto& alt) {
        using A = std::remove_cvref_t<decltype(alt)>;
        if constexpr (std::is_same_v<A, Expr::Path>) {
          visit_steps(alt.branch.steps, visit);
        } else if constexpr (std::is_same_v<A, Expr::Arith>) {
          visit_box(alt.lhs, visit);
          visit_box(alt.rhs, visit);
        } else if constexpr (std::is_same_v<A, Expr::Neg>) {
          visit_box(alt.operand, visit);
        } else if constexpr (std::is_same_v<A, Expr::Outer>) {
          visit_box(alt.inner, visit);
        } else if constexpr (std::is_same_v<A, Expr::Parens>) {
          visit_box(alt.cond, visit);
        } else if constexpr (std::is_same_v<A, Expr::Piped>) {
          visit_box(alt.inner, visit);
          for (auto& stage : alt.stages) visit(stage);
        } else if constexpr (std::is_same_v<A, Expr::Cond>) {
          visit_box(alt.cond, visit);
          visit_box(alt.if_true, visit);
          visit_box(alt.if_false, visit);
        } else if constexpr (std::is_same_v<A, Expr::Interp>) {
          for (auto& segment : alt.segments) {
            if (auto* hole = std::get_if<InterpSegment::Expr>(&segment.v)) visit(hole->expr);
          }
        } else if constexpr (std::is_same_v<A, Expr::Match>) {
          visit_box(alt.subject, visit);
          for (auto& arm : alt.arms) {
            visit(arm.pattern);
            visit(arm.result);
          }
          visit_box(alt.otherwise, visit);
        } else if constexpr (std::is_same_v<A, Expr::Context>) {
          visit_steps(alt.steps, visit);
        }
      },
      expr.v);
}

// A node on the stack of a walk.
using NodeRef = std::variant<const Query*, const Step*, const Stage*, const Cond*, const Expr*>;

// Enters every child.
struct EnterAll {
  template <class Parent, class Child>
  bool operator()(const Parent& /*parent*/, const Child& /*child*/) const {
    return true;
  }
};

// Calls `visit(node)` for `root` and every node below it that is entered, parents before their
// children and siblings in the order for_each_child gives them; the pending nodes are kept in a
// vector, since trees nest as deep as their operator chains are long. `enter(parent, child)` false
// leaves the child and all below it out. `visit` returns false to end the walk early; the result is
// false exactly when it did.
template <class Root, class Visit, class Enter>
bool walk(const Root& root, Visit&& visit, Enter&& enter) {
  std::vector<NodeRef> pending{NodeRef(&root)};
  while (!pending.empty()) {
    const NodeRef node = pending.back();
    pending.pop_back();
    const std::size_t first_child = pending.size();
    const bool go_on = std::visit(
        [&](const auto* inner) {
          if (!visit(*inner)) return false;
          for_each_child(*inner, [&](const auto& child) {
            if (enter(*inner, child)) pending.emplace_back(&child);
          });
          return true;
        },
        node);
    if (!go_on) return false;
    // Pushed in order, they must come off the stack in it.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first_child), pending.end());
  }
  return true;
}

template <class Root, class Visit>
bool walk(const Root& root, Visit&& visit) {
  return walk(root, visit, EnterAll{});
}

}  // namespace druvo::tree
