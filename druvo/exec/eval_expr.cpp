/*
 * Evaluates an expression standing on a node into zero or more values. Kinds that give exactly one
 * value are computed by eval_one; for the rest it returns nothing, and eval_into appends their
 * values to the caller's vector. eval_single and eval_expr wrap these two, and operands, match
 * arms and piped stages recurse through them. The frame supplies the evaluation state and join
 * bindings, while its scope supplies what the surrounding stage made visible, such as marks,
 * captures and edges. Missing data mostly turns into null values or an empty list.
 */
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

// A walk runs in the scope outside the current one, and the current marks are handed to it
// separately. The empty scope is static because a reference to it leaves this function.
const Scope& walk_scope(const Scope& scope) {
  static const Scope none;
  return scope.outer != nullptr ? *scope.outer : none;
}

std::vector<NodeId> walked_nodes(const EvalFrame& frame, const std::vector<Step>& steps,
                                 NodeId start) {
  // Without steps the start is its own answer, so no walk is made.
  if (steps.empty()) return {start};
  std::vector<NodeId> nodes;
  const EvalFrame walk{frame.env, frame.context, walk_scope(frame.scope)};
  // Several ways can end at one node. Only the nodes are kept from here on, so the repeats are
  // merged before returning.
  for (WalkState& way : walk_path(walk, steps, start, frame.scope.mark_list(), {})) {
    nodes.push_back(way.node);
  }
  return dedupe_node_ids(std::move(nodes));
}

// Without a projection each node counts as true, which makes a bare path an existence test: three
// nodes give three trues, and no nodes give nothing, which eval_single reads as null.
void append_node_values(const Arbor& arbor, const std::vector<NodeId>& nodes,
                        const std::optional<Projection>& projection, std::vector<Value>& out) {
  out.reserve(out.size() + nodes.size());
  for (NodeId node : nodes) {
    out.push_back(projection ? node_property(arbor, node, *projection) : Value::boolean(true));
  }
}

void eval_path(const EvalFrame& frame, NodeId node, const Expr::Path& path,
               std::vector<Value>& out) {
  const Branch& branch = path.branch;
  std::vector<NodeId> nodes;
  for (NodeId start :
       branch_start_nodes(branch.anchor, node, frame.arbor().root(), frame.scope.mark_list())) {
    std::vector<NodeId> reached = walked_nodes(frame, branch.steps, start);
    nodes.insert(nodes.end(), reached.begin(), reached.end());
  }
  // Two starts may reach a common node even though each walk's own nodes are distinct: {4, 7} and
  // {7, 9} merge into three nodes, so a projection is read once for 7.
  if (nodes.size() > 1) nodes = dedupe_node_ids(std::move(nodes));
  append_node_values(frame.arbor(), nodes, branch.projection, out);
}

void eval_context_expr(const EvalFrame& frame, NodeId node, const Expr::Context& expr,
                       std::vector<Value>& out) {
  NodeId start = node;
  if (expr.index) {
    // Bindings on the frame take precedence; those of the scope are used only when the frame has
    // none.
    const BindingList& bound = frame.bindings.empty() ? frame.scope.binding_list() : frame.bindings;
    // Positions are written from 1. Zero is treated as 1, since subtracting from it would wrap
    // around: with two bindings, 0 and 1 read the first, 2 reads the second and 3 gives no value.
    std::uint64_t position = *expr.index == 0 ? 0 : *expr.index - 1;
    if (position >= bound.size()) return;
    // A slot that is present but unbound gives one null, whereas a position past the end adds
    // nothing. eval_single makes both null, but callers of eval_expr can tell them apart.
    if (!bound[position]) {
      out.emplace_back();
      return;
    }
    start = *bound[position];
  }
  std::vector<NodeId> nodes{start};
  if (!expr.steps.empty()) nodes = walked_nodes(frame, expr.steps, start);
  append_node_values(frame.arbor(), nodes, expr.projection, out);
}

// The label answers both for no projection and for a property without a key. Other projection
// kinds, and properties the edge lacks, give null.
Value edge_value(const Arbor& arbor, const Edge& edge,
                 const std::optional<Projection>& projection) {
  if (!projection) return Value::text(std::string(edge.label));
  const auto* property = std::get_if<Projection::Property>(&projection->v);
  if (property == nullptr) return Value();
  if (!property->key) return Value::text(std::string(edge.label));
  return arbor.edge_property(edge.from, edge.label, edge.to, *property->key).value_or(Value());
}

// A projection reads the node even if the item carries a value. Without one the carried value
// comes first, then the node's name, then null.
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
  // The smallest integer has no positive counterpart in 64 bits, and negating it would overflow.
  // The result becomes a float, which holds 2 to the power 63 exactly.
  if (value == INT64_MIN) return Value::floating(9223372036854775808.0);
  return Value::integer(-value);
}

// Operator chains nest to the left as deep as they are long: walk the left spine, evaluate
// its innermost operand, then apply the operators outward, left operand before right.
Value eval_arith(const EvalFrame& frame, NodeId node, const Expr& expr) {
  std::vector<const Expr::Arith*> spine;
  const Expr* leftmost = &expr;
  while (const auto* arith = std::get_if<Expr::Arith>(&leftmost->v)) {
    spine.push_back(arith);
    leftmost = arith->lhs.get();
  }
  const UnitResolver units = frame.env.units();
  Value left = coerce_literal_operand(*leftmost, eval_single(frame, node, *leftmost), units);
  // The spine was gathered from the outermost operator inward, so it is read backwards: 10 - 3 - 2
  // computes 7, then 5. Right operands still recurse, as deep as they are nested.
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    const Expr& rhs = *(*it)->rhs;
    Value right = coerce_literal_operand(rhs, eval_single(frame, node, rhs), units);
    left = apply_arithmetic((*it)->op, left, right, units);
  }
  return left;
}

Value eval_interp(const EvalFrame& frame, NodeId node, const Expr::Interp& interp) {
  std::string text;
  for (const InterpSegment& segment : interp.segments) {
    switch (segment.kind()) {
      case InterpSegmentKind::Text:
        text += std::get<InterpSegment::Text>(segment.v).text;
        break;
      case InterpSegmentKind::Expr:
        // Only the first value of an embedded expression is shown, since eval_single drops the
        // rest.
        append_display_value(
            text, eval_single(frame, node, std::get<InterpSegment::Expr>(segment.v).expr));
        break;
    }
  }
  return Value::text(std::move(text));
}

// The subject is evaluated once and the arms are tried in order, so patterns after the first match
// are not evaluated. The arm is returned unevaluated, as a reference into the query's tree, and
// the caller evaluates just that one.
const Expr& chosen_arm(const EvalFrame& frame, NodeId node, const Expr::Match& match) {
  Value subject = eval_single(frame, node, *match.subject);
  for (const MatchArm& arm : match.arms) {
    Value pattern = eval_single(frame, node, arm.pattern);
    bool matches = arm.regex ? regex_test(subject, pattern, true, &frame.env.regexes())
                             : operands_equal(subject, pattern, frame.env.units());
    if (matches) return arm.result;
  }
  return *match.otherwise;
}

// Each round wraps the current values as items, all standing on the same node with the scope's
// recalls, marks and edges, runs one stage, and unwraps the result as input to the next.
void eval_piped(const EvalFrame& frame, NodeId node, const Expr::Piped& piped,
                std::vector<Value>& out) {
  const Scope& scope = frame.scope;
  std::vector<Value> values = eval_expr(frame, node, *piped.inner);
  for (const Stage& stage : piped.stages) {
    bool whole_list = stage.kind() == StageKind::Agg || stage.kind() == StageKind::Select;
    // Aggregates and selections work across a list's elements when that list is the only value:
    // [3, 1, 2] becomes three items. Two lists stay two items, and other stages receive a list
    // whole.
    if (whole_list && values.size() == 1 && values.front().is_list()) {
      // The elements need a home of their own first, because the list lives inside `values` and
      // would be destroyed while `values` is being replaced.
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
      item.set_bindings(frame.bindings);
    }
    // The current scope becomes the outer one for the stage's items, so an outer expression in the
    // stage reaches back to it.
    items = dispatch_stage(std::move(items), stage, frame.env, frame.context, &scope);
    values.clear();
    values.reserve(items.size());
    for (PipelineItem& item : items) {
      // An item that comes back without a value counts as null rather than vanishing, which keeps
      // one value per item.
      values.push_back(item.take_value().value_or(Value()));
    }
  }
  out.insert(out.end(), std::make_move_iterator(values.begin()),
             std::make_move_iterator(values.end()));
}

// The value of a kind that always gives exactly one; none for the kinds that give a list.
std::optional<Value> eval_one(const EvalFrame& frame, NodeId node, const Expr& expr) {
  const Arbor& arbor = frame.arbor();
  const Scope& scope = frame.scope;
  switch (expr.kind()) {
    case ExprKind::Literal:
      return std::get<Expr::Literal>(expr.v).value;
    case ExprKind::Arith:
      return eval_arith(frame, node, expr);
    case ExprKind::Neg:
      return negate(eval_single(frame, node, *std::get<Expr::Neg>(expr.v).operand));
    case ExprKind::Parens:
      return Value::boolean(test_condition(frame, node, *std::get<Expr::Parens>(expr.v).cond));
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
      // Groups are numbered from 1 but stored from 0: with two captures, group 2 reads index 1,
      // while 0 and 3 give null.
      if (group == 0 || group > captures.size()) return Value();
      return Value::text(captures[group - 1]);
    }
    case ExprKind::Edge:
      if (scope.edge == nullptr) return Value();
      return edge_value(arbor, *scope.edge, std::get<Expr::Edge>(expr.v).projection);
    case ExprKind::Capsae: {
      // Null here means there is no member list in scope; a list with no members gives an empty
      // list instead.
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
      // Without edges the result is an empty list, unlike the single-edge kind above, which gives
      // null.
      for (const Edge& edge : scope.edge_list()) {
        values.push_back(edge_value(arbor, edge, projection));
      }
      return Value::list(std::move(values));
    }
    case ExprKind::Interp:
      return eval_interp(frame, node, std::get<Expr::Interp>(expr.v));
    case ExprKind::Path: {
      // A path that neither starts elsewhere nor steps anywhere stands on the node alone.
      const Branch& branch = std::get<Expr::Path>(expr.v).branch;
      if (branch.anchor.kind() != AnchorKind::None || !branch.steps.empty()) return std::nullopt;
      return branch.projection ? node_property(arbor, node, *branch.projection)
                               : Value::boolean(true);
    }
    // These kinds may give several values or none, or pass on an expression that does. Each needs
    // its own case in eval_into.
    case ExprKind::Outer:
    case ExprKind::Piped:
    case ExprKind::Cond:
    case ExprKind::Match:
    case ExprKind::Context:
      return std::nullopt;
  }
  return std::nullopt;
}

void eval_into(const EvalFrame& frame, NodeId node, const Expr& expr, std::vector<Value>& out) {
  switch (expr.kind()) {
    case ExprKind::Path:
      eval_path(frame, node, std::get<Expr::Path>(expr.v), out);
      return;
    case ExprKind::Context:
      eval_context_expr(frame, node, std::get<Expr::Context>(expr.v), out);
      return;
    case ExprKind::Outer: {
      if (frame.scope.outer == nullptr) {
        // With no outer scope the answer is one null, not an empty result.
        out.emplace_back();
        return;
      }
      const Scope& outer = *frame.scope.outer;
      // The inner expression stands on the outer scope's node, or stays on the current one if that
      // scope has none. Nested outer expressions climb one scope each.
      eval_into(frame.in(outer), outer.node.value_or(node), *std::get<Expr::Outer>(expr.v).inner,
                out);
      return;
    }
    case ExprKind::Piped:
      eval_piped(frame, node, std::get<Expr::Piped>(expr.v), out);
      return;
    case ExprKind::Cond: {
      const auto& conditional = std::get<Expr::Cond>(expr.v);
      bool holds = test_condition(frame, node, *conditional.cond);
      // Only the chosen side is evaluated.
      eval_into(frame, node, holds ? *conditional.if_true : *conditional.if_false, out);
      return;
    }
    case ExprKind::Match:
      eval_into(frame, node, chosen_arm(frame, node, std::get<Expr::Match>(expr.v)), out);
      return;
    default:
      // The dereference relies on eval_one giving a value for every kind without a case above. A
      // new kind for which it returns nothing must get a case here too.
      out.push_back(*eval_one(frame, node, expr));
      return;
  }
}

// `frame` has no join bindings.
std::optional<std::vector<std::string>> match_captures(const EvalFrame& frame,
                                                       const Cond::Compare& compare, NodeId node) {
  if (compare.op != CmpOp::Match) return std::nullopt;
  EvalEnv& env = frame.env;
  std::string pattern = display_value(eval_single(frame, node, compare.rhs));
  const platform::regex::Regex* regex = env.regexes().find_or_compile(pattern);
  // A pattern without groups has nothing to capture, so its subjects are not searched and captures
  // found by an earlier comparison stay in force.
  if (regex == nullptr || regex->group_count() == 0 || env.failed()) return std::nullopt;
  // The first left-hand value that matches supplies the groups; later ones are not searched.
  for (const Value& value : eval_expr(frame, node, compare.lhs)) {
    std::string subject = display_value(value);
    auto found = regex->find(subject);
    if (!found) {
      env.regexes().gave_up(*regex, found.error());
      return std::nullopt;
    }
    std::optional<platform::regex::Match>& match = *found;
    if (!match) continue;
    std::vector<std::string> groups;
    // Group 0 is the whole match and is left out, so group 1 lands at index 0, where the capture
    // kind looks for it. A group that took no part becomes an empty string to keep the numbering:
    // (a)|(b) on "b" gives "" and "b". The texts are copied because `subject` ends with this
    // iteration.
    for (std::size_t i = 1; i < match->groups.size(); ++i) {
      const auto& span = match->groups[i];
      groups.push_back(span ? subject.substr(span->begin, span->end - span->begin) : std::string());
    }
    return groups;
  }
  return std::nullopt;
}

}  // namespace

// An empty result means the expression is of a kind that must go through eval_expr, not that its
// value is null.
std::optional<Value> eval_if_one(const EvalFrame& frame, NodeId node, const Expr& expr) {
  return eval_one(frame, node, expr);
}

std::vector<Value> eval_expr(const EvalFrame& frame, NodeId node, const Expr& expr) {
  std::vector<Value> values;
  eval_into(frame, node, expr, values);
  return values;
}

// Trying eval_one first spares the one-value kinds a vector. Other kinds are evaluated in full,
// then all but the first value are dropped; no values read as null.
Value eval_single(const EvalFrame& frame, NodeId node, const Expr& expr) {
  if (std::optional<Value> one = eval_one(frame, node, expr)) return std::move(*one);
  std::vector<Value> values = eval_expr(frame, node, expr);
  return values.empty() ? Value() : std::move(values.front());
}

// Runs the query as a sub-query on the same evaluation state, with the current scope as its outer
// one. A node result gives its count, so no nodes give 0. A value result gives null when empty,
// the value itself when single, and otherwise a list.
Value query_value(const EvalFrame& frame, const Query& query, NodeId start) {
  RunOutcome run = run_evaluation(frame.env, query, start, frame.context, &frame.scope);
  QueryResult result = finish_result(std::move(run.items), run.yields_values);
  if (result.is_nodes()) return Value::integer(static_cast<std::int64_t>(result.nodes().size()));
  std::vector<Value>& values = result.values();
  if (values.empty()) return Value();
  if (values.size() == 1) return std::move(values.front());
  return Value::list(std::move(values));
}

// Every "=~" comparison is searched, left to right; the rightmost one that captures wins.
// The tree is walked with a stack, since chains of "or" and "and" are as deep as they are long.
std::optional<std::vector<std::string>> condition_captures(const EvalFrame& frame,
                                                           const Cond& condition, NodeId node) {
  const EvalFrame unbound = frame.unbound();
  std::optional<std::vector<std::string>> answer;
  std::vector<const Cond*> pending{&condition};
  while (!pending.empty()) {
    const Cond* current = pending.back();
    pending.pop_back();
    switch (current->kind()) {
      case CondKind::Or:
        // The right side is pushed first so that the left one is popped first; a later capture
        // then overwrites an earlier one.
        pending.push_back(std::get<Cond::Or>(current->v).rhs.get());
        pending.push_back(std::get<Cond::Or>(current->v).lhs.get());
        break;
      case CondKind::And:
        pending.push_back(std::get<Cond::And>(current->v).rhs.get());
        pending.push_back(std::get<Cond::And>(current->v).lhs.get());
        break;
      // Negated comparisons are searched as well, since this walk gathers captures without asking
      // whether the condition holds.
      case CondKind::Not:
        pending.push_back(std::get<Cond::Not>(current->v).operand.get());
        break;
      case CondKind::Compare:
        if (auto groups = match_captures(unbound, std::get<Cond::Compare>(current->v), node)) {
          answer = std::move(groups);
        }
        break;
      case CondKind::Test:
        break;
    }
  }
  return answer;
}

// A text literal names the argument after it, and any other argument stands alone under an implied
// or empty name. Join bindings are not visible to these expressions.
std::vector<std::pair<std::string, Value>> eval_record_fields(const EvalFrame& frame,
                                                              const std::vector<StageArg>& args,
                                                              NodeId node) {
  const EvalFrame unbound = frame.unbound();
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
          // Advancing `i` consumes the named argument, so it does not become a field itself: "n",
          // 3, "m" gives n = 3 and m = null, and "a", "b" gives one field a = "b".
          const StageArg& next = args[++i];
          if (const auto* expr = std::get_if<StageArg::Expr>(&next.v)) {
            value = eval_single(unbound, node, expr->expr);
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
                            eval_single(unbound, node, expr));
        break;
      }
      // A span makes no field of its own; after a name it is consumed above and leaves that field
      // null.
      case StageArgKind::Span:
        break;
    }
  }
  return fields;
}

}  // namespace druvo
