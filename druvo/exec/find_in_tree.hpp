#pragma once
// The walk the query walkers share: an explicit-stack driver and one descent over the syntax
// tree. Trees nest as deep as their operator chains are long, so a walk keeps its pending nodes
// in a vector rather than on the call stack.
//
// A walker is a family object that customises the descent in two places only:
// - `reach`, a DescentReach: whether it enters sub-queries, nav stages and the stages of piped
//   expressions, the parts walkers disagree on;
// - `answers(node)`: its own test of a node, true to end the walk at once. It has one overload
//   per node type it tests and takes the false answer for the others from AnswersFalse.
// Everything else is looked into alike by every walker.
//
// Every switch below names every kind and has no default: a kind added to the tree does not
// compile until the descent has decided what to look into.

#include <optional>
#include <variant>
#include <vector>

#include "druvo/syntax/box.hpp"
#include "druvo/syntax/syntax_tree.hpp"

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

class PendingNodes {
 public:
  using Node = std::variant<const Query*, const Step*, const Stage*, const Cond*, const Expr*>;

  template <class T>
  void push(const T& node) {
    stack_.emplace_back(&node);
  }
  // An empty box is only left behind by a move: nothing to look at.
  template <class T>
  void push(const Box<T>& box) {
    if (box) stack_.emplace_back(box.get());
  }
  template <class T>
  void push_all(const std::vector<T>& nodes) {
    for (const T& node : nodes) push(node);
  }

  std::optional<Node> pop() {
    if (stack_.empty()) return std::nullopt;
    Node node = stack_.back();
    stack_.pop_back();
    return node;
  }

 private:
  std::vector<Node> stack_;
};

// The plain records between the nesting node types: only a condition predicate, an expression
// argument and an expression hole hold sub-nodes.

inline void push_predicate(const Predicate& predicate, PendingNodes& pending) {
  switch (predicate.kind()) {
    case PredicateKind::Cond:
      pending.push(std::get<Predicate::Cond>(predicate.v).cond);
      break;
    case PredicateKind::Index:
    case PredicateKind::Range:
      break;
  }
}

inline void push_predicates(const std::vector<Predicate>& predicates, PendingNodes& pending) {
  for (const Predicate& predicate : predicates) push_predicate(predicate, pending);
}

inline void push_stage_args(const std::vector<StageArg>& args, PendingNodes& pending) {
  for (const StageArg& arg : args) {
    switch (arg.kind()) {
      case StageArgKind::Expr:
        pending.push(std::get<StageArg::Expr>(arg.v).expr);
        break;
      case StageArgKind::Literal:
      case StageArgKind::Span:
        break;
    }
  }
}

inline void push_interp_holes(const std::vector<InterpSegment>& segments, PendingNodes& pending) {
  for (const InterpSegment& segment : segments) {
    switch (segment.kind()) {
      case InterpSegmentKind::Expr:
        pending.push(std::get<InterpSegment::Expr>(segment.v).expr);
        break;
      case InterpSegmentKind::Text:
        break;
    }
  }
}

// Both operands of an or, an and, a comparison or an arithmetic operation.
template <class Binary>
void push_sides(const Binary& binary, PendingNodes& pending) {
  pending.push(binary.lhs);
  pending.push(binary.rhs);
}

// The descent proper: pushes the sub-nodes of one node that the walker's reach enters.

inline void push_parts(const Query& query, const DescentReach& /*reach*/, PendingNodes& pending) {
  pending.push_all(query.correlations);
  for (const Branch& branch : query.branches) pending.push_all(branch.steps);
  pending.push_all(query.pipeline);
}

inline void push_parts(const Step& step, const DescentReach& reach, PendingNodes& pending) {
  switch (step.kind()) {
    case StepKind::Mark:
      break;
    case StepKind::Hop:
      push_predicates(std::get<Step::Hop>(step.v).predicates, pending);
      break;
    case StepKind::Group: {
      const auto& group = std::get<Step::Group>(step.v);
      for (const std::vector<Step>& alt : group.alts) pending.push_all(alt);
      push_predicates(group.predicates, pending);
      break;
    }
    case StepKind::Push: {
      const PushBody& body = std::get<Step::Push>(step.v).body;
      switch (body.kind()) {
        case PushBodyKind::Expr:
          pending.push(std::get<PushBody::Expr>(body.v).expr);
          break;
        case PushBodyKind::Query:
          if (reach.subqueries) pending.push(std::get<PushBody::Query>(body.v).query);
          break;
      }
      break;
    }
  }
}

inline void push_parts(const Stage& stage, const DescentReach& reach, PendingNodes& pending) {
  switch (stage.kind()) {
    case StageKind::Func:
      push_stage_args(std::get<Stage::Func>(stage.v).args, pending);
      break;
    case StageKind::Agg:
      push_stage_args(std::get<Stage::Agg>(stage.v).args, pending);
      break;
    case StageKind::Subcontext:
      if (reach.subqueries) pending.push(std::get<Stage::Subcontext>(stage.v).query);
      break;
    case StageKind::Expr:
      pending.push(std::get<Stage::Expr>(stage.v).expr);
      break;
    case StageKind::ExprPush:
      pending.push(std::get<Stage::ExprPush>(stage.v).expr);
      break;
    case StageKind::Select:
      push_predicate(std::get<Stage::Select>(stage.v).predicate, pending);
      break;
    case StageKind::Filter:
      pending.push(std::get<Stage::Filter>(stage.v).cond);
      break;
    case StageKind::Nav:
      if (reach.nav_stages) pending.push_all(std::get<Stage::Nav>(stage.v).branch.steps);
      break;
    case StageKind::Map:
      pending.push(std::get<Stage::Map>(stage.v).stage);
      break;
    case StageKind::Push:
    case StageKind::Recall:
    case StageKind::Spread:
      break;
  }
}

inline void push_parts(const Cond& cond, const DescentReach& /*reach*/, PendingNodes& pending) {
  switch (cond.kind()) {
    case CondKind::Or:
      push_sides(std::get<Cond::Or>(cond.v), pending);
      break;
    case CondKind::And:
      push_sides(std::get<Cond::And>(cond.v), pending);
      break;
    case CondKind::Not:
      pending.push(std::get<Cond::Not>(cond.v).operand);
      break;
    case CondKind::Compare:
      push_sides(std::get<Cond::Compare>(cond.v), pending);
      break;
    case CondKind::Test:
      pending.push(std::get<Cond::Test>(cond.v).expr);
      break;
  }
}

inline void push_parts(const Expr& expr, const DescentReach& reach, PendingNodes& pending) {
  switch (expr.kind()) {
    case ExprKind::Path:
      pending.push_all(std::get<Expr::Path>(expr.v).branch.steps);
      break;
    case ExprKind::Context:
      pending.push_all(std::get<Expr::Context>(expr.v).steps);
      break;
    case ExprKind::Arith:
      push_sides(std::get<Expr::Arith>(expr.v), pending);
      break;
    case ExprKind::Neg:
      pending.push(std::get<Expr::Neg>(expr.v).operand);
      break;
    case ExprKind::Outer:
      pending.push(std::get<Expr::Outer>(expr.v).inner);
      break;
    case ExprKind::Parens:
      pending.push(std::get<Expr::Parens>(expr.v).cond);
      break;
    case ExprKind::Piped: {
      const auto& piped = std::get<Expr::Piped>(expr.v);
      pending.push(piped.inner);
      if (reach.piped_stages) pending.push_all(piped.stages);
      break;
    }
    case ExprKind::Cond: {
      const auto& conditional = std::get<Expr::Cond>(expr.v);
      pending.push(conditional.cond);
      pending.push(conditional.if_true);
      pending.push(conditional.if_false);
      break;
    }
    case ExprKind::Interp:
      push_interp_holes(std::get<Expr::Interp>(expr.v).segments, pending);
      break;
    case ExprKind::Match: {
      const auto& match = std::get<Expr::Match>(expr.v);
      pending.push(match.subject);
      for (const MatchArm& arm : match.arms) {
        pending.push(arm.pattern);
        pending.push(arm.result);
      }
      pending.push(match.otherwise);
      break;
    }
    case ExprKind::Literal:
    case ExprKind::Recall:
    case ExprKind::Topic:
    case ExprKind::Ordinal:
    case ExprKind::Param:
    case ExprKind::Capture:
    case ExprKind::Edge:
    case ExprKind::Capsae:
    case ExprKind::Now:
    case ExprKind::Edges:
      break;
  }
}

// True as soon as the family answers true for some node reached from `root` by the descent;
// the nodes are visited depth first, and the order does not change the answer.
template <class Family, class Root>
bool find_in_tree(const Family& family, const Root& root) {
  PendingNodes pending;
  pending.push(root);
  while (std::optional<PendingNodes::Node> node = pending.pop()) {
    bool found = std::visit(
        [&](const auto* inner) {
          if (family.answers(*inner)) return true;
          push_parts(*inner, family.reach, pending);
          return false;
        },
        *node);
    if (found) return true;
  }
  return false;
}

}  // namespace druvo
