#include "druvo/exec/stage_uses_capsae.hpp"

#include "druvo/exec/find_in_tree.hpp"

namespace druvo {

namespace {

// Every switch names every kind and has no default, so a new kind must be placed here.
struct CapsaeRules {
  using Pending = PendingNodes<Step, Stage, Cond, Expr>;

  bool operator()(const Step& step, Pending& pending) const {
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
            break;
        }
        break;
      }
    }
    return false;
  }

  bool operator()(const Stage& stage, Pending& pending) const {
    switch (stage.kind()) {
      case StageKind::Func:
        push_stage_args(std::get<Stage::Func>(stage.v).args, pending);
        break;
      case StageKind::Agg:
        push_stage_args(std::get<Stage::Agg>(stage.v).args, pending);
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
      case StageKind::Map:
        pending.push(std::get<Stage::Map>(stage.v).stage);
        break;
      case StageKind::Subcontext:
      case StageKind::Nav:
      case StageKind::Push:
      case StageKind::Recall:
      case StageKind::Spread:
        break;
    }
    return false;
  }

  bool operator()(const Cond& cond, Pending& pending) const {
    switch (cond.kind()) {
      case CondKind::Or: {
        const auto& either = std::get<Cond::Or>(cond.v);
        pending.push(either.lhs);
        pending.push(either.rhs);
        break;
      }
      case CondKind::And: {
        const auto& both = std::get<Cond::And>(cond.v);
        pending.push(both.lhs);
        pending.push(both.rhs);
        break;
      }
      case CondKind::Not:
        pending.push(std::get<Cond::Not>(cond.v).operand);
        break;
      case CondKind::Compare: {
        const auto& compare = std::get<Cond::Compare>(cond.v);
        pending.push(compare.lhs);
        pending.push(compare.rhs);
        break;
      }
      case CondKind::Test:
        pending.push(std::get<Cond::Test>(cond.v).expr);
        break;
    }
    return false;
  }

  bool operator()(const Expr& expr, Pending& pending) const {
    switch (expr.kind()) {
      case ExprKind::Capsae:
        return true;
      case ExprKind::Path:
        pending.push_all(std::get<Expr::Path>(expr.v).branch.steps);
        break;
      case ExprKind::Context:
        pending.push_all(std::get<Expr::Context>(expr.v).steps);
        break;
      case ExprKind::Arith: {
        const auto& arith = std::get<Expr::Arith>(expr.v);
        pending.push(arith.lhs);
        pending.push(arith.rhs);
        break;
      }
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
        pending.push_all(piped.stages);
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
      case ExprKind::Match:
        push_match(std::get<Expr::Match>(expr.v), pending);
        break;
      case ExprKind::Literal:
      case ExprKind::Recall:
      case ExprKind::Topic:
      case ExprKind::Ordinal:
      case ExprKind::Param:
      case ExprKind::Capture:
      case ExprKind::Edge:
      case ExprKind::Now:
      case ExprKind::Edges:
        break;
    }
    return false;
  }
};

}  // namespace

bool stage_uses_capsae(const Stage& stage) {
  CapsaeRules rules;
  return find_in_tree(rules, stage);
}

}  // namespace druvo
