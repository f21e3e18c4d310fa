#pragma once
// The explicit-stack driver of the query walkers. Trees nest as deep as their operator chains
// are long, so a walk keeps its pending nodes in a vector rather than on the call stack.
//
// A walk is a rules object: one call operator per node type it can reach, each deciding for
// its node and pushing the sub-nodes still to be looked at. The node types a walk reaches are
// the alternatives of its `Pending`, so a rules object that lacks one of them does not compile.

#include <optional>
#include <variant>
#include <vector>

#include "druvo/parser/box.hpp"
#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

template <class... Nodes>
class PendingNodes {
 public:
  using Node = std::variant<const Nodes*...>;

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

// True as soon as the rules answer true for some node reached from `root`; the nodes are
// visited depth first, and the order does not change the answer.
template <class Rules, class Root>
bool find_in_tree(Rules& rules, const Root& root) {
  typename Rules::Pending pending;
  pending.push(root);
  while (std::optional<typename Rules::Pending::Node> node = pending.pop()) {
    bool found = std::visit([&](const auto* inner) { return rules(*inner, pending); }, *node);
    if (found) return true;
  }
  return false;
}

// The plain records between the nesting node types hold the same sub-nodes for every walk:
// only a condition predicate, an expression argument and an expression hole hold any.

template <class Pending>
void push_predicate(const Predicate& predicate, Pending& pending) {
  switch (predicate.kind()) {
    case PredicateKind::Cond:
      pending.push(std::get<Predicate::Cond>(predicate.v).cond);
      break;
    case PredicateKind::Index:
    case PredicateKind::Range:
      break;
  }
}

template <class Pending>
void push_predicates(const std::vector<Predicate>& predicates, Pending& pending) {
  for (const Predicate& predicate : predicates) push_predicate(predicate, pending);
}

template <class Pending>
void push_stage_args(const std::vector<StageArg>& args, Pending& pending) {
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

template <class Pending>
void push_interp_holes(const std::vector<InterpSegment>& segments, Pending& pending) {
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

template <class Pending>
void push_match(const Expr::Match& match, Pending& pending) {
  pending.push(match.subject);
  for (const MatchArm& arm : match.arms) {
    pending.push(arm.pattern);
    pending.push(arm.result);
  }
  pending.push(match.otherwise);
}

}  // namespace druvo
