/*
 * Turns a parsed query into a single string by mutual recursion. full_query writes branches,
 * joined queries and the pipeline; a branch leads to its steps, and steps and stages lead back
 * into expressions, conditions and whole queries. Where a node has a kind(), the function switches
 * on it and reads the same alternative with std::get, so the two must agree or std::get throws.
 * Child pointers are dereferenced unchecked, so a tree must be complete before it is dumped. No
 * state is shared: each function returns its own string and the caller joins them.
 */
#pragma once
// A dump of a whole syntax tree in which every field shows: the conditions inside predicates,
// the bodies of pushes, joined expressions and their outer flags, literal types. Two trees have
// the same dump exactly when the parser could not tell them apart. It recurses, so it is for
// trees of test size only.

#include <string>
#include <vector>

#include "druvo/syntax/kind_names.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value_text.hpp"
#include "expr_dump.hpp"

namespace druvo::testing {

// Declared ahead because the calls form a cycle: a predicate holds a condition, a condition holds
// expressions, an expression can hold a branch, and the steps of that branch hold predicates
// again.
inline std::string full_query(const Query& query);
inline std::string full_expr(const Expr& expr);
inline std::string full_cond(const Cond& cond);
inline std::string full_stage(const Stage& stage);
inline std::string full_steps(const std::vector<Step>& steps);

// The type name goes in front so that an integer 1 and a text "1" differ whatever dump_value
// prints for them.
inline std::string full_literal(const Value& value) {
  return std::string(value.type_name()) + ":" + dump_value(value);
}

inline std::string full_predicate(const Predicate& predicate) {
  switch (predicate.kind()) {
    case PredicateKind::Cond:
      return "[" + full_cond(std::get<Predicate::Cond>(predicate.v).cond) + "]";
    case PredicateKind::Index:
      // The "#" keeps an index apart from a condition, which uses the same brackets: index 3 gives
      // "[#3]".
      return "[#" + std::to_string(std::get<Predicate::Index>(predicate.v).index) + "]";
    case PredicateKind::Range: {
      const auto& range = std::get<Predicate::Range>(predicate.v);
      // Presence is tested, not the number, so a bound of 0 is still written. From 2 with no end
      // gives "[2..]", and with neither bound the result is "[..]".
      return "[" + (range.from ? std::to_string(*range.from) : "") + ".." +
             (range.to ? std::to_string(*range.to) : "") + "]";
    }
  }
  // Reached only if kind() returns a value without a case. The switch has no default, so a
  // compiler that checks enum switches can point out a kind added later.
  return "?";
}

// No separator is needed, since each predicate brings its own brackets; their order is kept.
inline std::string full_predicates(const std::vector<Predicate>& predicates) {
  std::string out;
  for (const Predicate& predicate : predicates) out += full_predicate(predicate);
  return out;
}

inline std::string full_projection(const std::optional<Projection>& projection) {
  if (!projection) return "";
  if (const auto* property = std::get_if<Projection::Property>(&projection->v)) {
    // The braces appear only when a key is present, so an empty key gives "::{}" and a missing one
    // "::".
    return property->key ? "::{" + *property->key + "}" : "::";
  }
  return dump_projection(*projection);
}

inline std::string full_branch(const Branch& branch) {
  std::string out = "B{";
  // The root anchor gets a mark of its own, so it shows whatever dump_anchor writes for it.
  if (branch.anchor.kind() == AnchorKind::Root) out += "^ ";
  out += dump_anchor(branch.anchor);
  out += full_steps(branch.steps);
  return out + full_projection(branch.projection) + "}";
}

inline std::string full_step(const Step& step) {
  switch (step.kind()) {
    case StepKind::Mark: {
      const auto& name = std::get<Step::Mark>(step.v).name;
      return name ? "mark{" + *name + "}" : "mark";
    }
    case StepKind::Hop: {
      const auto& hop = std::get<Step::Hop>(step.v);
      // The kind of the matcher precedes its text because an exact name and a glob can have the
      // same text, for example "a*".
      std::string out = "hop(" + presented_axis_text(hop.axis, hop.reach) + "," +
                        std::string(matcher_kind_name(hop.matcher.kind())) + ":{" +
                        matcher_text(hop.matcher) + "}";
      // An empty property string counts as none and is left out, while the hint is optional: a
      // hint that is present but empty still shows as ",hint={}".
      if (!hop.property.empty()) out += ",rel={" + hop.property + "}";
      if (hop.hint) out += ",hint={" + *hop.hint + "}";
      if (!hop.traits.empty()) {
        out += ",traits=";
        // Brackets enclose a clause and braces a literal, so the grouping survives: one clause of
        // a and b gives "[{a}{b}]", two clauses of one literal each give "[{a}][{b}]".
        for (const TraitClause& clause : hop.traits) {
          out += "[";
          for (const std::string& literal : clause.literals) out += "{" + literal + "}";
          out += "]";
        }
      }
      out += full_predicates(hop.predicates);
      if (hop.leaf) out += ",leaf";
      return out + ")";
    }
    case StepKind::Group: {
      const auto& group = std::get<Step::Group>(step.v);
      // A missing maximum leaves the place after the comma empty: at least two is "group{2,}(",
      // exactly two is "group{2,2}(".
      std::string out = "group{" + std::to_string(group.min) + "," +
                        (group.max ? std::to_string(*group.max) : std::string()) + "}(";
      for (std::size_t i = 0; i < group.alts.size(); ++i) {
        if (i > 0) out += " | ";
        out += full_steps(group.alts[i]);
      }
      return out + ")" + std::string(reach_text(group.reach)) + full_predicates(group.predicates);
    }
    case StepKind::Push: {
      const auto& push = std::get<Step::Push>(step.v);
      std::string out = "push{" + push.name.value_or("") + "}(";
      // The "expr " tag separates an expression body from a query body, whose text starts with
      // "Q".
      if (const auto* body = std::get_if<PushBody::Expr>(&push.body.v)) {
        out += "expr " + full_expr(body->expr);
      } else {
        // This relies on PushBody having just these two alternatives; with a third, std::get would
        // throw here.
        out += full_query(std::get<PushBody::Query>(push.body.v).query);
      }
      return out + ")";
    }
  }
  return "?";
}

// The blank follows the last step too, so a lone unnamed mark gives "mark " and an empty list
// gives nothing.
inline std::string full_steps(const std::vector<Step>& steps) {
  std::string out;
  for (const Step& step : steps) out += full_step(step) + " ";
  return out;
}

// Each argument starts with a blank, so a call without arguments closes right after its name. The
// tag matters as well: a literal argument and an expression made of the same literal end in the
// same full_literal text and differ only by "lit" and "expr".
inline std::string full_args(const std::vector<StageArg>& args) {
  std::string out;
  for (const StageArg& arg : args) {
    switch (arg.kind()) {
      case StageArgKind::Literal:
        out += " lit " + full_literal(std::get<StageArg::Literal>(arg.v).value);
        break;
      case StageArgKind::Expr:
        out += " expr " + full_expr(std::get<StageArg::Expr>(arg.v).expr);
        break;
      case StageArgKind::Span:
        out += " span " + dump_arg(arg);
        break;
    }
  }
  return out;
}

inline std::string full_stage(const Stage& stage) {
  switch (stage.kind()) {
    case StageKind::Func: {
      const auto& func = std::get<Stage::Func>(stage.v);
      return "func(" + func.name + full_args(func.args) + ")";
    }
    case StageKind::Push: {
      const auto& name = std::get<Stage::Push>(stage.v).name;
      return name ? "push{" + *name + "}" : "push";
    }
    case StageKind::Subcontext: {
      const auto& sub = std::get<Stage::Subcontext>(stage.v);
      return "sub{" + sub.name.value_or("") + "}(" + full_query(sub.query) + ")";
    }
    case StageKind::Expr:
      return "expr(" + full_expr(std::get<Stage::Expr>(stage.v).expr) + ")";
    case StageKind::ExprPush: {
      const auto& push = std::get<Stage::ExprPush>(stage.v);
      // The prefix differs from the "push" of StageKind::Push, so a stage that carries its own
      // expression can't be taken for a plain one.
      return "xpush{" + push.name.value_or("") + "}(" + full_expr(push.expr) + ")";
    }
    case StageKind::Agg: {
      const auto& agg = std::get<Stage::Agg>(stage.v);
      return "agg(" + agg.name + full_args(agg.args) + ")";
    }
    case StageKind::Select:
      return "select" + full_predicate(std::get<Stage::Select>(stage.v).predicate);
    case StageKind::Filter:
      return "filter(" + full_cond(std::get<Stage::Filter>(stage.v).cond) + ")";
    case StageKind::Recall:
      return "recall(" + dump_recall(std::get<Stage::Recall>(stage.v).ref) + ")";
    case StageKind::Spread:
      return std::get<Stage::Spread>(stage.v).outer ? "spread?" : "spread";
    case StageKind::Nav:
      return "nav(" + full_branch(std::get<Stage::Nav>(stage.v).branch) + ")";
    case StageKind::Map:
      // A map holds one stage, which may itself be a map, so this recurses: a map of a map of a
      // plain spread gives "map(map(spread))".
      return "map(" + full_stage(*std::get<Stage::Map>(stage.v).stage) + ")";
  }
  return "?";
}

// Every stage, the first included, gets " |" in front, so the result can be appended directly to
// what precedes it; two stages might give " |spread |push".
inline std::string full_stages(const std::vector<Stage>& stages) {
  std::string out;
  for (const Stage& stage : stages) out += " |" + full_stage(stage);
  return out;
}

// Prefix form shows the shape of the tree without any precedence rules: "or(a,and(b,c))" and
// "and(or(a,b),c)" can't be confused.
inline std::string full_cond(const Cond& cond) {
  switch (cond.kind()) {
    case CondKind::Or: {
      const auto& node = std::get<Cond::Or>(cond.v);
      return "or(" + full_cond(*node.lhs) + "," + full_cond(*node.rhs) + ")";
    }
    case CondKind::And: {
      const auto& node = std::get<Cond::And>(cond.v);
      return "and(" + full_cond(*node.lhs) + "," + full_cond(*node.rhs) + ")";
    }
    case CondKind::Not:
      return "not(" + full_cond(*std::get<Cond::Not>(cond.v).operand) + ")";
    case CondKind::Compare: {
      const auto& node = std::get<Cond::Compare>(cond.v);
      return "cmp(" + full_expr(node.lhs) + " " + cmp_text(node.op) + " " + full_expr(node.rhs) +
             ")";
    }
    case CondKind::Test:
      return "test(" + full_expr(std::get<Cond::Test>(cond.v).expr) + ")";
  }
  return "?";
}

inline std::string full_expr(const Expr& expr) {
  switch (expr.kind()) {
    case ExprKind::Path:
      return "path(" + full_branch(std::get<Expr::Path>(expr.v).branch) + ")";
    case ExprKind::Literal:
      return full_literal(std::get<Expr::Literal>(expr.v).value);
    case ExprKind::Arith: {
      const auto& arith = std::get<Expr::Arith>(expr.v);
      return std::string(arith_name(arith.op)) + "(" + full_expr(*arith.lhs) + "," +
             full_expr(*arith.rhs) + ")";
    }
    case ExprKind::Neg:
      return "neg(" + full_expr(*std::get<Expr::Neg>(expr.v).operand) + ")";
    case ExprKind::Parens:
      // Parentheses hold a condition, not an expression, so one around a bare expression shows as
      // "parens(test(...))".
      return "parens(" + full_cond(*std::get<Expr::Parens>(expr.v).cond) + ")";
    case ExprKind::Outer:
      return "outer(" + full_expr(*std::get<Expr::Outer>(expr.v).inner) + ")";
    case ExprKind::Edge:
      return "edge(" + full_projection(std::get<Expr::Edge>(expr.v).projection) + ")";
    case ExprKind::Capsae:
      return "capsae(" + full_projection(std::get<Expr::Capsae>(expr.v).projection) + ")";
    case ExprKind::Edges:
      return "edges(" + full_projection(std::get<Expr::Edges>(expr.v).projection) + ")";
    case ExprKind::Piped: {
      const auto& piped = std::get<Expr::Piped>(expr.v);
      return "piped(" + full_expr(*piped.inner) + full_stages(piped.stages) + ")";
    }
    case ExprKind::Cond: {
      const auto& node = std::get<Expr::Cond>(expr.v);
      return "if(" + full_cond(*node.cond) + "," + full_expr(*node.if_true) + "," +
             full_expr(*node.if_false) + ")";
    }
    case ExprKind::Interp: {
      std::string out = "interp[";
      // Fixed text stands in braces and expressions stand bare, so the text "a" followed by a path
      // reads "interp[{a},path(...),]". The comma also follows the last segment.
      for (const InterpSegment& segment : std::get<Expr::Interp>(expr.v).segments) {
        if (const auto* text = std::get_if<InterpSegment::Text>(&segment.v)) {
          out += "{" + text->text + "}";
        } else {
          out += full_expr(std::get<InterpSegment::Expr>(segment.v).expr);
        }
        out += ",";
      }
      return out + "]";
    }
    case ExprKind::Match: {
      const auto& match = std::get<Expr::Match>(expr.v);
      std::string out = "match(" + full_expr(*match.subject);
      for (const MatchArm& arm : match.arms) {
        // "~?" marks an arm whose pattern is a regex and "?" one compared otherwise, so equal
        // patterns still differ. The fallback below has neither mark, only the ";" in front.
        out += ";" + full_expr(arm.pattern) + (arm.regex ? "~?" : "?") + full_expr(arm.result);
      }
      return out + ";" + full_expr(*match.otherwise) + ")";
    }
    case ExprKind::Context: {
      const auto& context = std::get<Expr::Context>(expr.v);
      // The blank is written even without an index, so index 0 gives "context(0 " and no index
      // gives "context( ".
      return "context(" + (context.index ? std::to_string(*context.index) : std::string()) + " " +
             full_steps(context.steps) + full_projection(context.projection) + ")";
    }
    // Unlike the other switches, kinds without a case go to dump_expr. A new kind with nested
    // parts needs its own case here, or its children are not written by the full_ functions.
    default:
      return dump_expr(expr);
  }
}

inline std::string full_query(const Query& query) {
  std::string out = query.outer ? "Q?{" : "Q{";
  for (std::size_t i = 0; i < query.branches.size(); ++i) {
    if (i > 0) out += " || ";
    out += full_branch(query.branches[i]);
  }
  // A joined query is dumped whole, with its own outer flag, before the pipeline of the enclosing
  // one: "Q{B{...} <=> Q?{B{...}} |spread}".
  for (const Query& joined : query.correlations) out += " <=> " + full_query(joined);
  return out + full_stages(query.pipeline) + "}";
}

}  // namespace druvo::testing
