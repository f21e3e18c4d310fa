#include "druvo/exec/test_condition.hpp"

#include <optional>
#include <span>
#include <vector>

#include "druvo/exec/comparison.hpp"
#include "druvo/exec/eval_expr.hpp"
#include "druvo/exec/truthiness.hpp"

namespace druvo {
namespace {

bool test_leaf(const EvalFrame& frame, NodeId node, const Cond& condition) {
  if (const auto* compare = std::get_if<Cond::Compare>(&condition.v)) {
    // Most operands give one value, which is compared without a list around it.
    std::optional<Value> left_one = eval_if_one(frame, node, compare->lhs);
    std::vector<Value> left_all;
    if (!left_one) left_all = eval_expr(frame, node, compare->lhs);
    std::optional<Value> right_one = eval_if_one(frame, node, compare->rhs);
    std::vector<Value> right_all;
    if (!right_one) right_all = eval_expr(frame, node, compare->rhs);
    const std::span<const Value> left =
        left_one ? std::span<const Value>(&*left_one, 1) : std::span<const Value>(left_all);
    const std::span<const Value> right =
        right_one ? std::span<const Value>(&*right_one, 1) : std::span<const Value>(right_all);
    EvalEnv& env = frame.env;
    for (const Value& l : left) {
      for (const Value& r : right) {
        if (apply_comparison(l, compare->op, r, env.units(), &env.regexes())) return true;
      }
    }
    return false;
  }
  const auto& test = std::get<Cond::Test>(condition.v);
  for (const Value& value : eval_expr(frame, node, test.expr)) {
    if (is_truthy(value)) return true;
  }
  return false;
}

}  // namespace

// Chains of "or" and "and" nest to the left as deep as they are long, so the left spine is
// walked with a stack of the pending right sides; only right operands recurse, and the parser
// bounds their nesting.
bool test_condition(const EvalFrame& frame, NodeId node, const Cond& condition) {
  struct Pending {
    CondKind kind;  // Not, Or or And
    const Cond* rhs;
  };
  std::vector<Pending> pending;
  const Cond* current = &condition;
  for (;;) {
    if (const auto* negated = std::get_if<Cond::Not>(&current->v)) {
      pending.push_back({CondKind::Not, nullptr});
      current = negated->operand.get();
    } else if (const auto* either = std::get_if<Cond::Or>(&current->v)) {
      pending.push_back({CondKind::Or, either->rhs.get()});
      current = either->lhs.get();
    } else if (const auto* both = std::get_if<Cond::And>(&current->v)) {
      pending.push_back({CondKind::And, both->rhs.get()});
      current = both->lhs.get();
    } else {
      break;
    }
  }
  bool answer = test_leaf(frame, node, *current);
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    if (it->kind == CondKind::Not) {
      answer = !answer;
    } else if (it->kind == CondKind::Or) {
      if (!answer) answer = test_condition(frame, node, *it->rhs);
    } else if (answer) {
      answer = test_condition(frame, node, *it->rhs);
    }
  }
  return answer;
}

}  // namespace druvo
