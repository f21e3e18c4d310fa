/*
 * Turns parsed query trees into short strings, so that a test can compare a whole tree with one
 * line of text. parse_and_dump_query tokenizes and parses a text and hands the tree to dump_query,
 * which prints the branches and then the pipeline stages. Expressions, conditions and stages
 * contain one another, so their dump functions call each other down the tree. A switch on kind()
 * has to pair each kind with the std::get of the same alternative, since a wrong pair would throw
 * std::bad_variant_access. The functions only build and return strings and share no state.
 */
#pragma once
// A compact text form of expression, condition and stage trees for test expectations:
//   add(1,mul(2,3))   or(cmp(a = 1),and(...))   piped(path(::x)|func(round 2))
// Literals: integers bare, floats with "f:", texts quoted with '', true/false/null bare.
// Paths print their branch with dump_branch inside path(...), a mark anchor first.

#include <string>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value_text.hpp"
#include "syntax_dump.hpp"

namespace druvo::testing {

// Declared first because the calls form a circle: dump_arg needs dump_expr, a piped expression
// needs dump_stage, and a stage with an inner query needs dump_query.
inline std::string dump_expr(const Expr& expr);
inline std::string dump_cond(const Cond& cond);
inline std::string dump_stage(const Stage& stage);
inline std::string dump_query(const Query& query);

inline std::string dump_value(const Value& value) {
  // The forms keep apart values that display alike: text 1 gives '1', float 1.0 gives f:1 and
  // integer 1 gives a bare 1.
  if (value.is_text()) return "'" + value.as_text() + "'";
  if (value.is_float()) return "f:" + display_value(value);
  if (value.is_null()) return "null";
  return display_value(value);
}

inline std::string dump_recall(const RecallRef& ref) {
  switch (ref.kind()) {
    case RecallRefKind::Current:
      return ".";
    case RecallRefKind::Index:
      // The # keeps a recall by index apart from one by name: index 2 gives #2, while a recall
      // named 2 gives 2.
      return "#" + std::to_string(std::get<RecallRef::Index>(ref.v).index);
    case RecallRefKind::Named:
      return std::get<RecallRef::Named>(ref.v).name;
    case RecallRefKind::Register:
      return "@.";
    case RecallRefKind::Percent:
      return "%.";
    case RecallRefKind::PercentPercent:
      return "%%.";
  }
  return "?";
}

inline std::string dump_anchor(const Anchor& anchor) {
  switch (anchor.kind()) {
    case AnchorKind::Mark:
      return "(" + std::get<Anchor::Mark>(anchor.v).name + ") ";
    case AnchorKind::MarkIndex:
      return "(" + std::to_string(std::get<Anchor::MarkIndex>(anchor.v).index) + ") ";
    case AnchorKind::MarkTop:
      return "(.) ";
    case AnchorKind::MarksAll:
      return "(@) ";
    case AnchorKind::MarksName:
      return "(@" + std::get<Anchor::MarksName>(anchor.v).name + ") ";
    // The remaining anchor kinds print nothing, so a path with one of them has no prefix. The
    // marks above end in a space that sets them off from the branch.
    default:
      return "";
  }
}

inline std::string dump_optional_projection(const std::optional<Projection>& projection) {
  return projection ? "(" + dump_projection(*projection) + ")" : "";
}

inline std::string dump_arg(const StageArg& arg) {
  switch (arg.kind()) {
    case StageArgKind::Literal:
      return dump_value(std::get<StageArg::Literal>(arg.v).value);
    case StageArgKind::Expr:
      return dump_expr(std::get<StageArg::Expr>(arg.v).expr);
    case StageArgKind::Span: {
      const auto& span = std::get<StageArg::Span>(arg.v);
      // Each end is printed only if it is set, so 2..3, 2.., ..3 and a bare .. can come out. The
      // test is on presence, not on the number, so a bound of 0 is still shown.
      return (span.from ? std::to_string(*span.from) : "") + ".." +
             (span.to ? std::to_string(*span.to) : "");
    }
  }
  return "?";
}

inline std::string dump_call(const char* kind, const std::string& name,
                             const std::vector<StageArg>& args) {
  std::string out = std::string(kind) + "(" + name;
  // Each argument brings its own leading space, so a call without arguments ends right after the
  // name, as in func(count).
  for (const StageArg& arg : args) out += " " + dump_arg(arg);
  return out + ")";
}

inline const char* arith_name(ArithOp op) {
  switch (op) {
    case ArithOp::Add:
      return "add";
    case ArithOp::Sub:
      return "sub";
    case ArithOp::Mul:
      return "mul";
    case ArithOp::Div:
      return "div";
    case ArithOp::IntDiv:
      return "idiv";
    case ArithOp::Mod:
      return "mod";
  }
  return "?";
}

inline const char* cmp_text(CmpOp op) {
  switch (op) {
    case CmpOp::Eq:
      return "=";
    case CmpOp::Ne:
      return "!=";
    case CmpOp::Lt:
      return "<";
    case CmpOp::Le:
      return "<=";
    case CmpOp::Gt:
      return ">";
    case CmpOp::Ge:
      return ">=";
    case CmpOp::Match:
      return "=~";
    case CmpOp::NotMatch:
      return "!~";
    case CmpOp::Contains:
      return "*=";
  }
  return "?";
}

inline std::string dump_expr(const Expr& expr) {
  switch (expr.kind()) {
    case ExprKind::Path: {
      const Branch& branch = std::get<Expr::Path>(expr.v).branch;
      return "path(" + dump_anchor(branch.anchor) + dump_branch(branch) + ")";
    }
    case ExprKind::Literal:
      return dump_value(std::get<Expr::Literal>(expr.v).value);
    case ExprKind::Arith: {
      const auto& arith = std::get<Expr::Arith>(expr.v);
      return std::string(arith_name(arith.op)) + "(" + dump_expr(*arith.lhs) + "," +
             dump_expr(*arith.rhs) + ")";
    }
    case ExprKind::Neg:
      return "neg(" + dump_expr(*std::get<Expr::Neg>(expr.v).operand) + ")";
    case ExprKind::Parens:
      // Parens holds a condition, not an expression, so the dump goes through dump_cond: a
      // condition that merely tests the integer 1 prints as parens(test(1)).
      return "parens(" + dump_cond(*std::get<Expr::Parens>(expr.v).cond) + ")";
    case ExprKind::Recall:
      return "recall(" + dump_recall(std::get<Expr::Recall>(expr.v).ref) + ")";
    case ExprKind::Topic:
      return "topic";
    case ExprKind::Ordinal:
      return "ordinal";
    case ExprKind::Param:
      return "param(" + std::get<Expr::Param>(expr.v).name + ")";
    case ExprKind::Capture:
      return "capture(" + std::to_string(std::get<Expr::Capture>(expr.v).group) + ")";
    case ExprKind::Outer:
      return "outer(" + dump_expr(*std::get<Expr::Outer>(expr.v).inner) + ")";
    case ExprKind::Edge:
      return "edge" + dump_optional_projection(std::get<Expr::Edge>(expr.v).projection);
    case ExprKind::Capsae:
      return "capsae" + dump_optional_projection(std::get<Expr::Capsae>(expr.v).projection);
    case ExprKind::Piped: {
      const auto& piped = std::get<Expr::Piped>(expr.v);
      std::string out = "piped(" + dump_expr(*piped.inner);
      for (const Stage& stage : piped.stages) out += "|" + dump_stage(stage);
      return out + ")";
    }
    case ExprKind::Now:
      return "now";
    case ExprKind::Cond: {
      const auto& cond = std::get<Expr::Cond>(expr.v);
      return "if(" + dump_cond(*cond.cond) + "," + dump_expr(*cond.if_true) + "," +
             dump_expr(*cond.if_false) + ")";
    }
    case ExprKind::Edges:
      return "edges" + dump_optional_projection(std::get<Expr::Edges>(expr.v).projection);
    case ExprKind::Interp: {
      std::string out = "interp[";
      bool first = true;
      for (const InterpSegment& segment : std::get<Expr::Interp>(expr.v).segments) {
        if (!first) out += ",";
        first = false;
        if (segment.kind() == InterpSegmentKind::Text) {
          // Fixed text is quoted here by hand, while an embedded expression prints in its own
          // form: the text a followed by the integer 1 gives interp['a',1].
          out += "'" + std::get<InterpSegment::Text>(segment.v).text + "'";
        } else {
          out += dump_expr(std::get<InterpSegment::Expr>(segment.v).expr);
        }
      }
      return out + "]";
    }
    case ExprKind::Match: {
      const auto& match = std::get<Expr::Match>(expr.v);
      std::string out = "match(" + dump_expr(*match.subject);
      for (const MatchArm& arm : match.arms) {
        // An arm with a regex pattern gets ~? between pattern and result, a plain one just ?. With
        // the topic as subject, a plain arm from 1 to 2 and null as the fallback, the whole is
        // match(topic;1?2;null).
        out += ";" + dump_expr(arm.pattern) + (arm.regex ? "~?" : "?") + dump_expr(arm.result);
      }
      return out + ";" + dump_expr(*match.otherwise) + ")";
    }
    case ExprKind::Context: {
      const auto& context = std::get<Expr::Context>(expr.v);
      std::string out = "context(";
      // All three parts are optional, and steps and projection bring their own leading space. With
      // only the index 1 the result is context(1); with steps but no index a space follows the
      // opening parenthesis.
      if (context.index) out += std::to_string(*context.index);
      if (!context.steps.empty()) out += " " + dump_steps(context.steps);
      if (context.projection) out += " " + dump_projection(*context.projection);
      return out + ")";
    }
  }
  return "?";
}

inline std::string dump_cond(const Cond& cond) {
  switch (cond.kind()) {
    case CondKind::Or: {
      const auto& node = std::get<Cond::Or>(cond.v);
      // Both sides are dumped as nested calls, so the grouping chosen by the parser is visible:
      // or(or(A,B),C) and or(A,or(B,C)) are different trees.
      return "or(" + dump_cond(*node.lhs) + "," + dump_cond(*node.rhs) + ")";
    }
    case CondKind::And: {
      const auto& node = std::get<Cond::And>(cond.v);
      return "and(" + dump_cond(*node.lhs) + "," + dump_cond(*node.rhs) + ")";
    }
    case CondKind::Not:
      return "not(" + dump_cond(*std::get<Cond::Not>(cond.v).operand) + ")";
    case CondKind::Compare: {
      const auto& node = std::get<Cond::Compare>(cond.v);
      return "cmp(" + dump_expr(node.lhs) + " " + cmp_text(node.op) + " " + dump_expr(node.rhs) +
             ")";
    }
    case CondKind::Test:
      // An expression standing alone as a condition is wrapped in test, which sets it apart from a
      // comparison.
      return "test(" + dump_expr(std::get<Cond::Test>(cond.v).expr) + ")";
  }
  return "?";
}

inline std::string dump_stage(const Stage& stage) {
  switch (stage.kind()) {
    case StageKind::Func: {
      const auto& func = std::get<Stage::Func>(stage.v);
      return dump_call("func", func.name, func.args);
    }
    case StageKind::Push:
      return "push(" + std::get<Stage::Push>(stage.v).name.value_or("") + ")";
    case StageKind::Subcontext: {
      const auto& sub = std::get<Stage::Subcontext>(stage.v);
      // The braces bound the inner query, whose own | and || separators would otherwise run into
      // the outer dump. Without a name the comma stays, as in sub(,{...}).
      return "sub(" + sub.name.value_or("") + ",{" + dump_query(sub.query) + "})";
    }
    case StageKind::Expr:
      return "expr(" + dump_expr(std::get<Stage::Expr>(stage.v).expr) + ")";
    case StageKind::ExprPush: {
      const auto& push = std::get<Stage::ExprPush>(stage.v);
      return "xpush(" + push.name.value_or("") + "," + dump_expr(push.expr) + ")";
    }
    case StageKind::Agg: {
      const auto& agg = std::get<Stage::Agg>(stage.v);
      return dump_call("agg", agg.name, agg.args);
    }
    case StageKind::Select:
      // The stage holds a single predicate while dump_predicates takes a list, hence the braces
      // around it.
      return "select" + dump_predicates({std::get<Stage::Select>(stage.v).predicate});
    case StageKind::Filter:
      return "filter(" + dump_cond(std::get<Stage::Filter>(stage.v).cond) + ")";
    case StageKind::Recall:
      return "recall(" + dump_recall(std::get<Stage::Recall>(stage.v).ref) + ")";
    case StageKind::Spread:
      return std::get<Stage::Spread>(stage.v).outer ? "spread?" : "spread";
    case StageKind::Nav: {
      const Branch& branch = std::get<Stage::Nav>(stage.v).branch;
      return "nav(" + dump_anchor(branch.anchor) + dump_branch(branch) + ")";
    }
    case StageKind::Map:
      // The mapped stage is dumped whole, so mapping a round with argument 2 gives map(func(round
      // 2)).
      return "map(" + dump_stage(*std::get<Stage::Map>(stage.v).stage) + ")";
  }
  return "?";
}

// Branches joined by " || ", then each stage after " | ".
inline std::string dump_query(const Query& query) {
  std::string out;
  for (std::size_t i = 0; i < query.branches.size(); ++i) {
    if (i > 0) out += " || ";
    // Each branch prints its own anchor, so a mark anchor on a second or later branch shows up
    // too.
    out += dump_anchor(query.branches[i].anchor) + dump_branch(query.branches[i]);
  }
  for (const Stage& stage : query.pipeline) out += " | " + dump_stage(stage);
  return out;
}

// The dumped tree of a whole query, or the error's display.
inline std::string parse_and_dump_query(const std::string& text) {
  auto tokens = tokenize(text);
  // Errors of the tokenizer and of the parser come back as text in place of the tree, so a test
  // can expect either in the same way. Returning here also keeps the next line from dereferencing
  // a failed result.
  if (!tokens) return display_query_error(tokens.error());
  auto parsed = parse_with_macros(*tokens, {}, nullptr);
  if (!parsed) return display_query_error(parsed.error());
  return dump_query(*parsed);
}

}  // namespace druvo::testing
