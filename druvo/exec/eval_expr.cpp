#include "druvo/exec/eval_expr.hpp"

#include "druvo/exec/arithmetic.hpp"
#include "druvo/exec/branch_start_nodes.hpp"
#include "druvo/exec/coerce_operand.hpp"
#include "druvo/exec/comparison.hpp"
#include "druvo/exec/dispatch_stage.hpp"
#include "druvo/exec/finish_result.hpp"
#include "druvo/exec/node_property.hpp"
#include "druvo/exec/recall_value.hpp"
#include "druvo/exec/regex_test.hpp"
#include "druvo/exec/run_evaluation.hpp"
#include "druvo/exec/select_by_reach.hpp"
#include "druvo/exec/test_condition.hpp"
#include "druvo/exec/walk_path.hpp"
#include "druvo/unparse/implied_name.hpp"
#include "druvo/value/coercions.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

const Scope& walk_scope(const Scope& scope) {
  static const Scope none;
  return scope.outer != nullptr ? *scope.outer : none;
}

std::vector<NodeId> walked_nodes(EvalEnv& env, const std::vector<Step>& steps, NodeId start,
                                 EvalContext& context, const Scope& scope) {
  if (steps.empty()) return {start};
  std::vector<NodeId> nodes;
  for (WalkState& way :
       walk_path(env, steps, start, context, walk_scope(scope), scope.mark_list(), {})) {
    nodes.push_back(way.node);
  }
  return dedupe_node_ids(std::move(nodes));
}

void append_node_values(const Arbor& arbor, const std::vector<NodeId>& nodes,
                        const std::optional<Projection>& projection, std::vector<Value>& out) {
  out.reserve(out.size() + nodes.size());
  for (NodeId node : nodes) {
    out.push_back(projection ? node_property(arbor, node, *projection) : Value::boolean(true));
  }
}

void eval_path(EvalEnv& env, NodeId node, const Expr::Path& path, EvalContext& context,
               const Scope& scope, std::vector<Value>& out) {
  const Branch& branch = path.branch;
  std::vector<NodeId> nodes;
  for (NodeId start :
       branch_start_nodes(branch.anchor, node, env.arbor().root(), scope.mark_list())) {
    std::vector<NodeId> reached = walked_nodes(env, branch.steps, start, context, scope);
    nodes.insert(nodes.end(), reached.begin(), reached.end());
  }
  if (nodes.size() > 1) nodes = dedupe_node_ids(std::move(nodes));
  append_node_values(env.arbor(), nodes, branch.projection, out);
}

void eval_context_expr(EvalEnv& env, NodeId node, const Expr::Context& expr, EvalContext& context,
                       const BindingList& bindings, const Scope& scope, std::vector<Value>& out) {
  NodeId start = node;
  if (expr.index) {
    const BindingList& bound = bindings.empty() ? scope.binding_list() : bindings;
    std::uint64_t position = *expr.index == 0 ? 0 : *expr.index - 1;
    if (position >= bound.size()) return;
    if (!bound[position]) {
      out.emplace_back();
      return;
    }
    start = *bound[position];
  }
  std::vector<NodeId> nodes{start};
  if (!expr.steps.empty()) nodes = walked_nodes(env, expr.steps, start, context, scope);
  append_node_values(env.arbor(), nodes, expr.projection, out);
}

Value edge_value(const Arbor& arbor, const Edge& edge,
                 const std::optional<Projection>& projection) {
  if (!projection) return Value::text(std::string(edge.label));
  const auto* property = std::get_if<Projection::Property>(&projection->v);
  if (property == nullptr) return Value();
  if (!property->key) return Value::text(std::string(edge.label));
  return arbor.edge_property(edge.from, edge.label, edge.to, *property->key).value_or(Value());
}

Value member_value(const Arbor& arbor, const PipelineItem& item,
                   const std::optional<Projection>& projection) {
  if (projection) return node_property(arbor, item.node, *projection);
  if (item.value()) return *item.value();
  if (auto name = arbor.name(item.node)) return Value::text(std::string(*name));
  return Value();
}

Value negate(const Value& operand) {
  std::optional<Value> number = as_number(operand);
  if (!number) return Value();
  if (number->is_float()) return Value::floating(-number->as_float());
  std::int64_t value = number->as_int();
  if (value == INT64_MIN) return Value::floating(9223372036854775808.0);
  return Value::integer(-value);
}

// Operator chains nest to the left as deep as they are long: walk the left spine, evaluate
// its innermost operand, then apply the operators outward, left operand before right.
Value eval_arith(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
                 const BindingList& bindings, const Scope& scope) {
  std::vector<const Expr::Arith*> spine;
  const Expr* leftmost = &expr;
  while (const auto* arith = std::get_if<Expr::Arith>(&leftmost->v)) {
    spine.push_back(arith);
    leftmost = arith->lhs.get();
  }
  Value left = coerce_literal_operand(
      *leftmost, eval_single(env, node, *leftmost, context, bindings, scope), env.units());
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    const Expr& rhs = *(*it)->rhs;
    Value right = coerce_literal_operand(rhs, eval_single(env, node, rhs, context, bindings, scope),
                                         env.units());
    left = apply_arithmetic((*it)->op, left, right, env.units());
  }
  return left;
}

Value eval_interp(EvalEnv& env, NodeId node, const Expr::Interp& interp, EvalContext& context,
                  const BindingList& bindings, const Scope& scope) {
  std::string text;
  for (const InterpSegment& segment : interp.segments) {
    switch (segment.kind()) {
      case InterpSegmentKind::Text:
        text += std::get<InterpSegment::Text>(segment.v).text;
        break;
      case InterpSegmentKind::Expr:
        append_display_value(
            text, eval_single(env, node, std::get<InterpSegment::Expr>(segment.v).expr, context,
                              bindings, scope));
        break;
    }
  }
  return Value::text(std::move(text));
}

const Expr& chosen_arm(EvalEnv& env, NodeId node, const Expr::Match& match, EvalContext& context,
                       const BindingList& bindings, const Scope& scope) {
  Value subject = eval_single(env, node, *match.subject, context, bindings, scope);
  for (const MatchArm& arm : match.arms) {
    Value pattern = eval_single(env, node, arm.pattern, context, bindings, scope);
    bool matches = arm.regex ? regex_test(subject, pattern, true, &env.regexes())
                             : operands_equal(subject, pattern, env.units());
    if (matches) return arm.result;
  }
  return *match.otherwise;
}

void eval_piped(EvalEnv& env, NodeId node, const Expr::Piped& piped, EvalContext& context,
                const BindingList& bindings, const Scope& scope, std::vector<Value>& out) {
  std::vector<Value> values = eval_expr(env, node, *piped.inner, context, bindings, scope);
  for (const Stage& stage : piped.stages) {
    bool whole_list = stage.kind() == StageKind::Agg || stage.kind() == StageKind::Select;
    if (whole_list && values.size() == 1 && values.front().is_list()) {
      Value::List elements = std::move(values.front().as_list());
      values = std::move(elements);
    }
    ItemList items;
    items.reserve(values.size());
    for (Value& value : values) {
      PipelineItem& item =
          items.emplace_back(node, scope.recall_list(), scope.mark_list(), scope.edge_list());
      item.set_value(std::move(value));
      if (scope.captures != nullptr) item.set_captures(*scope.captures);
      item.set_bindings(bindings);
    }
    items = dispatch_stage(std::move(items), stage, env, context, &scope);
    values.clear();
    values.reserve(items.size());
    for (PipelineItem& item : items) {
      values.push_back(item.take_value().value_or(Value()));
    }
  }
  out.insert(out.end(), std::make_move_iterator(values.begin()),
             std::make_move_iterator(values.end()));
}

// The value of a kind that always gives exactly one; none for the kinds that give a list.
std::optional<Value> eval_one(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
                              const BindingList& bindings, const Scope& scope) {
  const Arbor& arbor = env.arbor();
  switch (expr.kind()) {
    case ExprKind::Literal:
      return std::get<Expr::Literal>(expr.v).value;
    case ExprKind::Arith:
      return eval_arith(env, node, expr, context, bindings, scope);
    case ExprKind::Neg:
      return negate(
          eval_single(env, node, *std::get<Expr::Neg>(expr.v).operand, context, bindings, scope));
    case ExprKind::Parens:
      return Value::boolean(test_condition(env, node, *std::get<Expr::Parens>(expr.v).cond, context,
                                           bindings, scope));
    case ExprKind::Recall:
      return recall_value(scope.recall_list(), std::get<Expr::Recall>(expr.v).ref);
    case ExprKind::Topic:
      return scope.topic != nullptr ? *scope.topic : Value();
    case ExprKind::Ordinal:
      return scope.ordinal ? Value::integer(*scope.ordinal) : Value();
    case ExprKind::Param:
      return Value();
    case ExprKind::Capture: {
      std::uint64_t group = std::get<Expr::Capture>(expr.v).group;
      const std::vector<std::string>& captures = scope.capture_list();
      if (group == 0 || group > captures.size()) return Value();
      return Value::text(captures[group - 1]);
    }
    case ExprKind::Edge:
      if (scope.edge == nullptr) return Value();
      return edge_value(arbor, *scope.edge, std::get<Expr::Edge>(expr.v).projection);
    case ExprKind::Capsae: {
      if (scope.members == nullptr) return Value();
      const auto& projection = std::get<Expr::Capsae>(expr.v).projection;
      Value::List values;
      values.reserve(scope.members->size());
      for (const PipelineItem& member : *scope.members) {
        values.push_back(member_value(arbor, member, projection));
      }
      return Value::list(std::move(values));
    }
    case ExprKind::Now: {
      std::optional<CurrentInstant> now = arbor.now();
      if (!now) return Value();
      return Value::instant(Instant{now->secs, now->nanos, std::int16_t{0}});
    }
    case ExprKind::Edges: {
      const auto& projection = std::get<Expr::Edges>(expr.v).projection;
      Value::List values;
      for (const Edge& edge : scope.edge_list()) {
        values.push_back(edge_value(arbor, edge, projection));
      }
      return Value::list(std::move(values));
    }
    case ExprKind::Interp:
      return eval_interp(env, node, std::get<Expr::Interp>(expr.v), context, bindings, scope);
    case ExprKind::Path: {
      // A path that neither starts elsewhere nor steps anywhere stands on the node alone.
      const Branch& branch = std::get<Expr::Path>(expr.v).branch;
      if (branch.anchor.kind() != AnchorKind::None || !branch.steps.empty()) return std::nullopt;
      return branch.projection ? node_property(arbor, node, *branch.projection)
                               : Value::boolean(true);
    }
    case ExprKind::Outer:
    case ExprKind::Piped:
    case ExprKind::Cond:
    case ExprKind::Match:
    case ExprKind::Context:
      return std::nullopt;
  }
  return std::nullopt;
}

void eval_into(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
               const BindingList& bindings, const Scope& scope, std::vector<Value>& out) {
  switch (expr.kind()) {
    case ExprKind::Path:
      eval_path(env, node, std::get<Expr::Path>(expr.v), context, scope, out);
      return;
    case ExprKind::Context:
      eval_context_expr(env, node, std::get<Expr::Context>(expr.v), context, bindings, scope, out);
      return;
    case ExprKind::Outer: {
      if (scope.outer == nullptr) {
        out.emplace_back();
        return;
      }
      const Scope& outer = *scope.outer;
      eval_into(env, outer.node.value_or(node), *std::get<Expr::Outer>(expr.v).inner, context,
                bindings, outer, out);
      return;
    }
    case ExprKind::Piped:
      eval_piped(env, node, std::get<Expr::Piped>(expr.v), context, bindings, scope, out);
      return;
    case ExprKind::Cond: {
      const auto& conditional = std::get<Expr::Cond>(expr.v);
      bool holds = test_condition(env, node, *conditional.cond, context, bindings, scope);
      eval_into(env, node, holds ? *conditional.if_true : *conditional.if_false, context, bindings,
                scope, out);
      return;
    }
    case ExprKind::Match:
      eval_into(env, node,
                chosen_arm(env, node, std::get<Expr::Match>(expr.v), context, bindings, scope),
                context, bindings, scope, out);
      return;
    default:
      out.push_back(*eval_one(env, node, expr, context, bindings, scope));
      return;
  }
}

std::optional<std::vector<std::string>> match_captures(EvalEnv& env, const Cond::Compare& compare,
                                                       NodeId node, EvalContext& context,
                                                       const Scope& scope) {
  if (compare.op != CmpOp::Match) return std::nullopt;
  std::string pattern = display_value(eval_single(env, node, compare.rhs, context, {}, scope));
  const platform::regex::Regex* regex = env.regexes().find_or_compile(pattern);
  if (regex == nullptr || regex->group_count() == 0 || env.failed()) return std::nullopt;
  for (const Value& value : eval_expr(env, node, compare.lhs, context, {}, scope)) {
    std::string subject = display_value(value);
    auto found = regex->find(subject);
    if (!found) {
      env.regexes().gave_up(*regex, found.error());
      return std::nullopt;
    }
    std::optional<platform::regex::Match>& match = *found;
    if (!match) continue;
    std::vector<std::string> groups;
    for (std::size_t i = 1; i < match->groups.size(); ++i) {
      const auto& span = match->groups[i];
      groups.push_back(span ? subject.substr(span->begin, span->end - span->begin) : std::string());
    }
    return groups;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Value> eval_if_one(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
                                 const BindingList& bindings, const Scope& scope) {
  return eval_one(env, node, expr, context, bindings, scope);
}

std::vector<Value> eval_expr(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
                             const BindingList& bindings, const Scope& scope) {
  std::vector<Value> values;
  eval_into(env, node, expr, context, bindings, scope, values);
  return values;
}

Value eval_single(EvalEnv& env, NodeId node, const Expr& expr, EvalContext& context,
                  const BindingList& bindings, const Scope& scope) {
  if (std::optional<Value> one = eval_one(env, node, expr, context, bindings, scope)) {
    return std::move(*one);
  }
  std::vector<Value> values = eval_expr(env, node, expr, context, bindings, scope);
  return values.empty() ? Value() : std::move(values.front());
}

Value query_value(EvalEnv& env, const Query& query, NodeId start, EvalContext& context,
                  const Scope& scope) {
  RunOutcome run = run_evaluation(env, query, start, context, &scope);
  QueryResult result = finish_result(std::move(run.items), run.yields_values);
  if (result.is_nodes()) return Value::integer(static_cast<std::int64_t>(result.nodes().size()));
  std::vector<Value>& values = result.values();
  if (values.empty()) return Value();
  if (values.size() == 1) return std::move(values.front());
  return Value::list(std::move(values));
}

// Every "=~" comparison is searched, left to right; the rightmost one that captures wins.
// The tree is walked with a stack, since chains of "or" and "and" are as deep as they are long.
std::optional<std::vector<std::string>> condition_captures(EvalEnv& env, const Cond& condition,
                                                           NodeId node, EvalContext& context,
                                                           const Scope& scope) {
  std::optional<std::vector<std::string>> answer;
  std::vector<const Cond*> pending{&condition};
  while (!pending.empty()) {
    const Cond* current = pending.back();
    pending.pop_back();
    switch (current->kind()) {
      case CondKind::Or:
        pending.push_back(std::get<Cond::Or>(current->v).rhs.get());
        pending.push_back(std::get<Cond::Or>(current->v).lhs.get());
        break;
      case CondKind::And:
        pending.push_back(std::get<Cond::And>(current->v).rhs.get());
        pending.push_back(std::get<Cond::And>(current->v).lhs.get());
        break;
      case CondKind::Not:
        pending.push_back(std::get<Cond::Not>(current->v).operand.get());
        break;
      case CondKind::Compare:
        if (auto groups =
                match_captures(env, std::get<Cond::Compare>(current->v), node, context, scope)) {
          answer = std::move(groups);
        }
        break;
      case CondKind::Test:
        break;
    }
  }
  return answer;
}

std::vector<std::pair<std::string, Value>> eval_record_fields(EvalEnv& env,
                                                              const std::vector<StageArg>& args,
                                                              NodeId node, EvalContext& context,
                                                              const Scope& scope) {
  std::vector<std::pair<std::string, Value>> fields;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const StageArg& arg = args[i];
    switch (arg.kind()) {
      case StageArgKind::Literal: {
        const Value& literal = std::get<StageArg::Literal>(arg.v).value;
        if (!literal.is_text()) {
          fields.emplace_back(std::string(), literal);
          break;
        }
        Value value;
        if (i + 1 < args.size()) {
          const StageArg& next = args[++i];
          if (const auto* expr = std::get_if<StageArg::Expr>(&next.v)) {
            value = eval_single(env, node, expr->expr, context, {}, scope);
          } else if (const auto* given = std::get_if<StageArg::Literal>(&next.v)) {
            value = given->value;
          }
        }
        fields.emplace_back(literal.as_text(), std::move(value));
        break;
      }
      case StageArgKind::Expr: {
        const Expr& expr = std::get<StageArg::Expr>(arg.v).expr;
        fields.emplace_back(implied_name(expr).value_or(std::string()),
                            eval_single(env, node, expr, context, {}, scope));
        break;
      }
      case StageArgKind::Span:
        break;
    }
  }
  return fields;
}

}  // namespace druvo
