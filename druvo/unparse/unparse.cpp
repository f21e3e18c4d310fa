#include "druvo/unparse/unparse.hpp"

#include <cstddef>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "druvo/syntax/kind_names.hpp"
#include "druvo/unparse/query_layout.hpp"
#include "druvo/unparse/quote_name.hpp"
#include "druvo/unparse/syntax_bits.hpp"
#include "druvo/unparse/text_edges.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {

namespace {

bool is_or(const Cond& cond) {
  return cond.kind() == CondKind::Or;
}

bool is_or_and(const Cond& cond) {
  return cond.kind() == CondKind::Or || cond.kind() == CondKind::And;
}

// Writes a tree with an explicit stack of work: each node, when taken from the stack, writes
// what it can at once and pushes its children and the text between them, so the depth of the
// tree never reaches the call stack.
class Printer {
 public:
  void add_query(const Query& query) { push_one(QueryNode{&query, false}); }
  void add_expr(const Expr& expr) { push_one(ExprNode{&expr, false}); }
  void add_stage(const Stage& stage) { push_one(StageNode{&stage, false, false}); }
  void add_step(const Step& step) { push_one(StepNode{&step, false, false, false}); }
  void add_cond(const Cond& cond) { push_one(CondNode{&cond}); }
  void add_predicate(const Predicate& predicate) { push_one(PredicateNode{&predicate}); }
  void add_branch(const Branch& branch) {
    Sequence sequence(scratch_);
    sequence.branch(branch, /*trim=*/true, /*parens=*/false);
    schedule(std::move(sequence));
  }

  std::string finish() && {
    while (!stack_.empty()) {
      Task task = std::move(stack_.back());
      stack_.pop_back();
      std::visit([this](const auto& item) { handle(item); }, task);
    }
    return std::move(out_);
  }

 private:
  struct Text {
    std::string text;
  };
  // `in_push`: the sub-query of a push, where "=" opens no expression head.
  struct QueryNode {
    const Query* node;
    bool in_push;
  };
  // `joined`: the step follows another step of the same list; `in_pattern`: it stands in an
  // alternative of a path-pattern group; `distribute`: a group is written with its operator
  // before "(" where "(" would not be read as a group; `operator_inside`: a group's text must
  // go on with an operator after its "(".
  struct StepNode {
    const Step* node;
    bool joined;
    bool in_pattern;
    bool distribute;
    bool operator_inside = false;
  };
  // `bare`: without its leading "| " or "@| " (inside a map pipe); `before_bar`: a stage
  // starting with "|" follows it.
  struct StageNode {
    const Stage* node;
    bool bare;
    bool before_bar;
  };
  struct CondNode {
    const Cond* node;
  };
  // `value_position`: read back by the loosest expression level, where a bare condition is
  // taken as a condition used as a value.
  struct ExprNode {
    const Expr* node;
    bool value_position;
  };
  struct PredicateNode {
    const Predicate* node;
  };
  // Around a branch whose trailing white space is removed.
  struct TrimStart {};
  struct TrimEnd {};
  using Task = std::variant<Text, QueryNode, StepNode, StageNode, CondNode, ExprNode, PredicateNode,
                            TrimStart, TrimEnd>;

  // The pieces of one node in writing order; scheduled in reverse onto the stack.
  class Sequence {
   public:
    // Built in a buffer the printer lends, so that no node allocates its own.
    explicit Sequence(std::vector<Task>& buffer) : tasks(buffer) { tasks.clear(); }

    void text(std::string piece) {
      if (piece.empty()) return;
      if (!tasks.empty()) {
        if (auto* last = std::get_if<Text>(&tasks.back())) {
          last->text += piece;
          return;
        }
      }
      tasks.emplace_back(Text{std::move(piece)});
    }
    void push_query(const Query& node) { tasks.emplace_back(QueryNode{&node, true}); }
    void step(const Step& node, bool joined, bool in_pattern, bool distribute) {
      tasks.emplace_back(StepNode{&node, joined, in_pattern, distribute});
    }
    void stage(const Stage& node, bool bare, bool before_bar) {
      tasks.emplace_back(StageNode{&node, bare, before_bar});
    }
    void cond(const Cond& node) { tasks.emplace_back(CondNode{&node}); }
    void cond_in_parens(const Cond& node, bool parens) {
      if (parens) text("(");
      cond(node);
      if (parens) text(")");
    }
    void expr(const Expr& node, bool value_position = false) {
      tasks.emplace_back(ExprNode{&node, value_position});
    }
    void expr_in_parens(const Expr& node, bool parens) {
      if (parens) text("(");
      expr(node);
      if (parens) text(")");
    }
    void predicate(const Predicate& node) { tasks.emplace_back(PredicateNode{&node}); }

    // `after_anchor`: the list follows a mark anchor, which is only read as one before a
    // navigation operator; `operator_first`: its text must start with an operator.
    void steps(const std::vector<Step>& list, bool in_pattern = false, bool after_anchor = false,
               bool operator_first = false) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        // Inside a path-pattern group a mark right before "(" would read as a pattern push.
        bool distribute = i == 0 ? after_anchor || operator_first
                                 : in_pattern && list[i - 1].kind() == StepKind::Mark;
        step(list[i], i > 0, in_pattern, distribute);
      }
    }
    void predicates(const std::vector<Predicate>& list) {
      for (const Predicate& item : list) predicate(item);
    }
    // Each stage of [begin, end) after one blank.
    void stages(const std::vector<Stage>& list, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        text(" ");
        bool before_bar = i + 1 < end && stage_starts_with_bar(list[i + 1]);
        stage(list[i], false, before_bar);
      }
    }
    void stages(const std::vector<Stage>& list) { stages(list, 0, list.size()); }
    // `nav_stage`: the branch of a navigation stage, which is only read as one when it opens
    // with an operator, or with "(" and an operator.
    void branch(const Branch& node, bool trim, bool parens, bool nav_stage = false) {
      if (parens) text("(");
      if (trim) tasks.emplace_back(TrimStart{});
      std::string anchor;
      append_anchor(anchor, node.anchor);
      text(std::move(anchor));
      bool needs_operator =
          node.anchor.kind() == AnchorKind::Mark || node.anchor.kind() == AnchorKind::MarkIndex;
      if (nav_stage && node.anchor.kind() == AnchorKind::None && !node.steps.empty() &&
          node.steps.front().kind() == StepKind::Group) {
        tasks.emplace_back(StepNode{&node.steps.front(), false, false, false, true});
        for (std::size_t i = 1; i < node.steps.size(); ++i) step(node.steps[i], true, false, false);
      } else {
        steps(node.steps, false, needs_operator);
      }
      std::string projection;
      append_projection(projection, node.projection);
      text(std::move(projection));
      if (trim) tasks.emplace_back(TrimEnd{});
      if (parens) text(")");
    }
    // Joined by " || "; with `wrap`, a last branch ending in a leaf hop goes in parentheses,
    // since its "$" before a "|" would read as a map pipe.
    void branch_list(const std::vector<Branch>& list, bool wrap) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text(" || ");
        bool last = i + 1 == list.size();
        branch(list[i], true, wrap && last && branch_ends_in_leaf(list[i]));
      }
    }
    void call(const std::string& name, const std::vector<StageArg>& args) {
      text(name);
      if (args.empty()) return;
      text("(");
      for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text(", ");
        arg(args[i]);
      }
      text(")");
    }
    void arg(const StageArg& item) {
      switch (item.kind()) {
        case StageArgKind::Literal:
          text(unparse_literal(std::get<StageArg::Literal>(item.v).value));
          break;
        case StageArgKind::Expr:
          expr(std::get<StageArg::Expr>(item.v).expr, true);
          break;
        case StageArgKind::Span: {
          const auto& span = std::get<StageArg::Span>(item.v);
          text(span_text(span.from, span.to));
          break;
        }
      }
    }
    // Literal runs escaped for the delimiter, holes as "${expr}".
    void interp(const std::vector<InterpSegment>& segments, char delimiter) {
      for (const InterpSegment& segment : segments) {
        if (const auto* run = std::get_if<InterpSegment::Text>(&segment.v)) {
          std::string piece;
          append_escaped(piece, run->text, delimiter);
          text(std::move(piece));
        } else {
          text("${");
          expr(std::get<InterpSegment::Expr>(segment.v).expr);
          text("}");
        }
      }
    }

    std::vector<Task>& tasks;
  };

  void push_one(Task task) { stack_.push_back(std::move(task)); }

  void schedule(Sequence&& sequence) {
    std::vector<Task>& tasks = sequence.tasks;
    // A leading text is written at once.
    std::size_t first = 0;
    if (!tasks.empty()) {
      if (auto* text = std::get_if<Text>(&tasks.front())) {
        out_ += text->text;
        first = 1;
      }
    }
    for (std::size_t i = tasks.size(); i > first; --i) stack_.push_back(std::move(tasks[i - 1]));
    tasks.clear();
  }

  void handle(const Text& item) { out_ += item.text; }

  void handle(const TrimStart&) { trim_starts_.push_back(out_.size()); }

  void handle(const TrimEnd&) {
    std::size_t start = trim_starts_.back();
    trim_starts_.pop_back();
    while (out_.size() > start && (out_.back() == ' ' || out_.back() == '\t' ||
                                   out_.back() == '\n' || out_.back() == '\r')) {
      out_.pop_back();
    }
  }

  void handle(const QueryNode& item) {
    const Query& query = *item.node;
    const std::vector<Stage>& pipeline = query.pipeline;
    // "^ | (/a)" would read as navigation; the expression head "= /a" reads back.
    bool head = !item.in_push && is_path_expression_head(query);
    std::size_t first_stage = head ? 1 : 0;
    std::size_t before_join =
        query.correlations.empty() ? pipeline.size() : stages_before_join(query, first_stage);
    auto leads_with_bar = [&pipeline](std::size_t from) {
      return from < pipeline.size() && stage_starts_with_bar(pipeline[from]);
    };
    Sequence sequence(scratch_);
    if (head) {
      sequence.text("= ");
      sequence.expr(std::get<Stage::Expr>(pipeline.front().v).expr);
    } else {
      sequence.branch_list(query.branches, before_join > 0 && leads_with_bar(0));
    }
    sequence.stages(pipeline, first_stage, before_join);
    for (std::size_t i = 0; i < query.correlations.size(); ++i) {
      const Query& joined = query.correlations[i];
      sequence.text(joined.outer ? " <=>? " : " <=> ");
      bool own_leads = !joined.pipeline.empty() && stage_starts_with_bar(joined.pipeline.front());
      bool last = i + 1 == query.correlations.size();
      sequence.branch_list(joined.branches, (last && leads_with_bar(before_join)) || own_leads);
      sequence.stages(joined.pipeline);
    }
    sequence.stages(pipeline, before_join, pipeline.size());
    schedule(std::move(sequence));
  }

  void handle(const StepNode& item) {
    const Step& step = *item.node;
    if (item.joined && !out_.empty() && blank_between_steps(out_.back(), step_text_head(step))) {
      out_ += ' ';
    }
    Sequence sequence(scratch_);
    switch (step.kind()) {
      case StepKind::Mark: {
        const auto& name = std::get<Step::Mark>(step.v).name;
        sequence.text(name ? join_text({" .", *name, " "}) : std::string(" . "));
        break;
      }
      case StepKind::Hop: {
        const auto& hop = std::get<Step::Hop>(step.v);
        hop_after_head(sequence, hop, hop_head(hop));
        break;
      }
      case StepKind::Group: {
        const auto& group = std::get<Step::Group>(step.v);
        if (item.distribute && distributes(group)) {
          // "/(a|b)": the operator of every alternative once, before the "(".
          const auto& first = std::get<Step::Hop>(group.alts.front().front().v);
          sequence.text(join_text({operator_text(first.axis, first.reach), "("}));
          for (std::size_t i = 0; i < group.alts.size(); ++i) {
            if (i > 0) sequence.text("|");
            hop_after_head(sequence, std::get<Step::Hop>(group.alts[i].front().v),
                           matcher_source(std::get<Step::Hop>(group.alts[i].front().v).matcher));
          }
        } else {
          sequence.text("(");
          for (std::size_t i = 0; i < group.alts.size(); ++i) {
            if (i > 0) sequence.text("|");
            sequence.steps(group.alts[i], true, false, i == 0 && item.operator_inside);
          }
        }
        sequence.text(join_text({")", quantifier_text(group.min, group.max)}));
        sequence.predicates(group.predicates);
        sequence.text(std::string(reach_text(group.reach)));
        break;
      }
      case StepKind::Push: {
        const auto& push = std::get<Step::Push>(step.v);
        sequence.text(push_opening(push.name, true));
        if (const auto* body = std::get_if<PushBody::Expr>(&push.body.v)) {
          // A path would be read as the sub-query of the push.
          sequence.expr_in_parens(body->expr, body->expr.kind() == ExprKind::Path);
        } else {
          sequence.push_query(std::get<PushBody::Query>(push.body.v).query);
        }
        sequence.text(")");
        break;
      }
    }
    schedule(std::move(sequence));
  }

  // The head of a hop, then its trait filters, predicates and leaf flag.
  static void hop_after_head(Sequence& sequence, const Step::Hop& hop, std::string head) {
    append_traits(head, hop.traits);
    sequence.text(std::move(head));
    sequence.predicates(hop.predicates);
    if (hop.leaf) sequence.text("$");
  }

  // Whether the group can be written with one operator before "(": every alternative is a single
  // hop on the same axis and reach, other than a resolution.
  static bool distributes(const Step::Group& group) {
    const Step::Hop* first = nullptr;
    for (const std::vector<Step>& alt : group.alts) {
      if (alt.size() != 1) return false;
      const auto* hop = std::get_if<Step::Hop>(&alt.front().v);
      if (hop == nullptr || hop->axis == Axis::Resolve || hop->axis == Axis::ReverseResolve) {
        return false;
      }
      if (first == nullptr) first = hop;
      if (hop->axis != first->axis || hop->reach != first->reach) return false;
    }
    return first != nullptr;
  }

  void handle(const StageNode& item) {
    const Stage& stage = *item.node;
    std::string bar = item.bare ? "" : "| ";
    std::string at = item.bare ? "" : "@| ";
    Sequence sequence(scratch_);
    switch (stage.kind()) {
      case StageKind::Func:
        func_stage(sequence, std::get<Stage::Func>(stage.v), bar);
        break;
      case StageKind::Push: {
        const auto& name = std::get<Stage::Push>(stage.v).name;
        sequence.text(join_text({bar, ".", name.value_or("")}));
        break;
      }
      case StageKind::Subcontext: {
        const auto& sub = std::get<Stage::Subcontext>(stage.v);
        sequence.text(bar + push_opening(sub.name, false));
        sequence.push_query(sub.query);
        sequence.text(")");
        break;
      }
      case StageKind::Expr: {
        const Expr& expr = std::get<Stage::Expr>(stage.v).expr;
        std::string head = expr_text_head(expr);
        bool bare_form = !head.empty() &&
                         (head[0] == ':' || head[0] == ';' || head[0] == '"' || head[0] == '$' ||
                          head[0] == '\'' || head[0] == '(' || head.starts_with("@-"));
        // A path that opens with "(" (a mark anchor or a group) would read as navigation;
        // a "$" of a leaf hop before "|" as a map pipe.
        bool reads_as_nav = head.starts_with("(") && opens_with_navigation(expr);
        // After "$|" navigation is refused rather than tried.
        if (item.bare && expr_opens_like_navigation(expr)) reads_as_nav = true;
        bool parens = !bare_form || reads_as_nav || (item.before_bar && expr_ends_in_leaf(expr));
        sequence.text(bar);
        // After "$|", "(" and an operator is navigation too: "((//b::x))".
        bool twice = parens && item.bare && starts_with_operator(head);
        if (twice) sequence.text("(");
        sequence.expr_in_parens(expr, parens);
        if (twice) sequence.text(")");
        break;
      }
      case StageKind::ExprPush: {
        const auto& push = std::get<Stage::ExprPush>(stage.v);
        sequence.text(bar + push_opening(push.name, false));
        // A path would be read as the sub-query of a subcontext.
        sequence.expr_in_parens(push.expr, push.expr.kind() == ExprKind::Path);
        sequence.text(")");
        break;
      }
      case StageKind::Agg: {
        const auto& agg = std::get<Stage::Agg>(stage.v);
        sequence.text(at);
        sequence.call(agg.name, agg.args);
        break;
      }
      case StageKind::Select:
        sequence.text(at);
        sequence.predicate(std::get<Stage::Select>(stage.v).predicate);
        break;
      case StageKind::Filter: {
        const Cond& cond = std::get<Stage::Filter>(stage.v).cond;
        sequence.text(join_text({bar, "["}));
        sequence.cond_in_parens(cond, reads_as_index(cond));
        sequence.text("]");
        break;
      }
      case StageKind::Recall:
        sequence.text(bar + recall_ref_text(std::get<Stage::Recall>(stage.v).ref));
        break;
      case StageKind::Spread:
        sequence.text(bar + (std::get<Stage::Spread>(stage.v).outer ? "...?" : "..."));
        break;
      case StageKind::Nav: {
        const Branch& branch = std::get<Stage::Nav>(stage.v).branch;
        sequence.text(bar);
        sequence.branch(branch, true, item.before_bar && branch_ends_in_leaf(branch), true);
        break;
      }
      case StageKind::Map: {
        const auto& inner = std::get<Stage::Map>(stage.v).stage;
        sequence.text("$| ");
        if (inner) sequence.stage(*inner, true, item.before_bar);
        break;
      }
    }
    schedule(std::move(sequence));
  }

  static void func_stage(Sequence& sequence, const Stage::Func& func, const std::string& bar) {
    auto literal = [&](std::size_t i) -> const Value* {
      const auto* arg = std::get_if<StageArg::Literal>(&func.args[i].v);
      return arg != nullptr ? &arg->value : nullptr;
    };
    if (func.name == "s" && func.args.size() == 3 && literal(0) && literal(1) && literal(2)) {
      std::string text = join_text({bar, "s/"});
      append_substitution_part(text, display_value(*literal(0)));
      text += '/';
      append_substitution_part(text, display_value(*literal(1)));
      text += '/';
      text += display_value(*literal(2));
      sequence.text(std::move(text));
      return;
    }
    if (func.name == "sh" && func.args.size() == 1) {
      if (const Value* command = literal(0); command != nullptr && command->is_text()) {
        std::string text = join_text({bar, "`"});
        append_escaped(text, command->as_text(), '`');
        text += '`';
        sequence.text(std::move(text));
        return;
      }
      if (const auto* arg = std::get_if<StageArg::Expr>(&func.args[0].v)) {
        if (const auto* interp = std::get_if<Expr::Interp>(&arg->expr.v)) {
          sequence.text(join_text({bar, "`"}));
          sequence.interp(interp->segments, '`');
          sequence.text("`");
          return;
        }
      }
    }
    sequence.text(bar);
    sequence.call(func.name, func.args);
  }

  void handle(const CondNode& item) {
    const Cond& cond = *item.node;
    Sequence sequence(scratch_);
    // Parentheses go where the parser's precedence needs them: "and" binds tighter than "or",
    // both group to the left, and "!" takes one comparison.
    switch (cond.kind()) {
      case CondKind::Or: {
        const auto& node = std::get<Cond::Or>(cond.v);
        sequence.cond(*node.lhs);
        // "/a < 7 || b > 1" would read "<7 || b>" as a trait filter; the word does not.
        sequence.text(ends_like_trait_filter_start(*node.lhs) ? " or " : " || ");
        sequence.cond_in_parens(*node.rhs, is_or(*node.rhs));
        break;
      }
      case CondKind::And: {
        const auto& node = std::get<Cond::And>(cond.v);
        bool lhs_parens = is_or(*node.lhs);
        sequence.cond_in_parens(*node.lhs, lhs_parens);
        sequence.text(!lhs_parens && ends_like_trait_filter_start(*node.lhs) ? " and " : " && ");
        sequence.cond_in_parens(*node.rhs, is_or_and(*node.rhs));
        break;
      }
      case CondKind::Not: {
        const auto& node = std::get<Cond::Not>(cond.v);
        sequence.text("!");
        sequence.cond_in_parens(*node.operand, is_or_and(*node.operand));
        break;
      }
      case CondKind::Compare: {
        const auto& node = std::get<Cond::Compare>(cond.v);
        sequence.expr(node.lhs);
        sequence.text(join_text({" ", cmp_op_text(node.op), " "}));
        // After "=~" and "!~" a "/" opens a regular-expression literal.
        bool regex_operator = node.op == CmpOp::Match || node.op == CmpOp::NotMatch;
        sequence.expr_in_parens(node.rhs,
                                regex_operator && expr_text_head(node.rhs).starts_with("/"));
        break;
      }
      case CondKind::Test:
        sequence.expr(std::get<Cond::Test>(cond.v).expr);
        break;
    }
    schedule(std::move(sequence));
  }

  void handle(const PredicateNode& item) {
    const Predicate& predicate = *item.node;
    Sequence sequence(scratch_);
    switch (predicate.kind()) {
      case PredicateKind::Index:
        sequence.text(
            join_text({"[", std::to_string(std::get<Predicate::Index>(predicate.v).index), "]"}));
        break;
      case PredicateKind::Range: {
        const auto& range = std::get<Predicate::Range>(predicate.v);
        sequence.text(join_text({"[", span_text(range.from, range.to), "]"}));
        break;
      }
      case PredicateKind::Cond: {
        const Cond& cond = std::get<Predicate::Cond>(predicate.v).cond;
        sequence.text("[");
        sequence.cond_in_parens(cond, reads_as_index(cond));
        sequence.text("]");
        break;
      }
    }
    schedule(std::move(sequence));
  }

  void handle(const ExprNode& item) {
    const Expr& expr = *item.node;
    Sequence sequence(scratch_);
    switch (expr.kind()) {
      case ExprKind::Path:
        sequence.branch(std::get<Expr::Path>(expr.v).branch, false, false);
        break;
      case ExprKind::Literal:
        sequence.text(unparse_literal(std::get<Expr::Literal>(expr.v).value));
        break;
      case ExprKind::Arith: {
        const auto& arith = std::get<Expr::Arith>(expr.v);
        // A left operand of the same level needs no parentheses: both levels group to the
        // left, and long chains stay flat.
        bool lhs_parens =
            arith.lhs->kind() == ExprKind::Arith &&
            is_additive(std::get<Expr::Arith>(arith.lhs->v).op) != is_additive(arith.op);
        sequence.expr_in_parens(*arith.lhs, lhs_parens);
        sequence.text(join_text({" ", arith_op_text(arith.op), " "}));
        sequence.expr_in_parens(*arith.rhs, arith.rhs->kind() == ExprKind::Arith);
        break;
      }
      case ExprKind::Neg: {
        const Expr& operand = *std::get<Expr::Neg>(expr.v).operand;
        sequence.text("- ");
        sequence.expr_in_parens(operand, operand.kind() == ExprKind::Arith);
        break;
      }
      case ExprKind::Parens: {
        const Cond& cond = *std::get<Expr::Parens>(expr.v).cond;
        // "(/a > b)" would read as a path pattern; where a bare condition reads back as this
        // node, one that starts like navigation goes without the parentheses.
        sequence.cond_in_parens(cond, !(item.value_position && starts_like_navigation(cond)));
        break;
      }
      case ExprKind::Recall:
        sequence.text(recall_ref_text(std::get<Expr::Recall>(expr.v).ref));
        break;
      case ExprKind::Topic:
        sequence.text("$_");
        break;
      case ExprKind::Ordinal:
        sequence.text("$ord");
        break;
      case ExprKind::Param:
        sequence.text(join_text({"$", std::get<Expr::Param>(expr.v).name}));
        break;
      case ExprKind::Capture:
        sequence.text(join_text({"$", std::to_string(std::get<Expr::Capture>(expr.v).group)}));
        break;
      case ExprKind::Outer: {
        // Each wrapper adds one "$" before its inner text when that starts with "$", two
        // otherwise; a run of wrappers is counted rather than walked node by node.
        std::size_t wrappers = 0;
        const Expr* inner = &expr;
        while (inner->kind() == ExprKind::Outer) {
          ++wrappers;
          inner = std::get<Expr::Outer>(inner->v).inner.get();
        }
        std::string dollars(wrappers, '$');
        if (!expr_text_head(*inner).starts_with("$")) dollars += '$';
        sequence.text(std::move(dollars));
        sequence.expr(*inner);
        break;
      }
      case ExprKind::Edge: {
        std::string text = "$-";
        append_projection(text, std::get<Expr::Edge>(expr.v).projection);
        sequence.text(std::move(text));
        break;
      }
      case ExprKind::Capsae: {
        std::string text = "@*";
        append_projection(text, std::get<Expr::Capsae>(expr.v).projection);
        sequence.text(std::move(text));
        break;
      }
      case ExprKind::Edges: {
        std::string text = "@-";
        append_projection(text, std::get<Expr::Edges>(expr.v).projection);
        sequence.text(std::move(text));
        break;
      }
      case ExprKind::Piped: {
        const auto& piped = std::get<Expr::Piped>(expr.v);
        bool leads_with_bar = !piped.stages.empty() && stage_starts_with_bar(piped.stages.front());
        if (piped_as_call(piped)) {
          // "f(/a$)": a leaf hop before "|" would read as a map pipe, and in parentheses a path
          // reads as a group.
          const auto& func = std::get<Stage::Func>(piped.stages.front().v);
          sequence.text(join_text({func.name, "("}));
          sequence.expr(*piped.inner, true);
          for (const StageArg& arg : func.args) {
            sequence.text(", ");
            sequence.arg(arg);
          }
          sequence.text(")");
          break;
        }
        sequence.text("(");
        if (leads_with_bar && expr_ends_in_leaf(*piped.inner)) {
          sequence.expr_in_parens(*piped.inner, true);
        } else {
          bool bare_condition = leads_with_bar && piped.inner->kind() == ExprKind::Parens &&
                                cond_ends_in_leaf(*std::get<Expr::Parens>(piped.inner->v).cond);
          sequence.expr(*piped.inner, !bare_condition);
        }
        sequence.stages(piped.stages);
        sequence.text(")");
        break;
      }
      case ExprKind::Now:
        sequence.text("now()");
        break;
      case ExprKind::Cond: {
        const auto& node = std::get<Expr::Cond>(expr.v);
        sequence.text("(");
        sequence.cond(*node.cond);
        sequence.text(" ? ");
        sequence.expr(*node.if_true, true);
        sequence.text(" : ");
        sequence.expr(*node.if_false, true);
        sequence.text(")");
        break;
      }
      case ExprKind::Interp:
        sequence.text("\"");
        sequence.interp(std::get<Expr::Interp>(expr.v).segments, '"');
        sequence.text("\"");
        break;
      case ExprKind::Match: {
        const auto& match = std::get<Expr::Match>(expr.v);
        sequence.text("(");
        sequence.expr(*match.subject);
        sequence.text(" ?=");
        for (const MatchArm& arm : match.arms) {
          const auto* pattern = std::get_if<Expr::Literal>(&arm.pattern.v);
          if (arm.regex && pattern != nullptr) {
            sequence.text(join_text({" ~(", display_value(pattern->value), ")"}));
          } else {
            sequence.text(" ");
            sequence.expr(arm.pattern);
          }
          sequence.text(" ? ");
          sequence.expr(arm.result);
          sequence.text(" :");
        }
        sequence.text(" ");
        sequence.expr(*match.otherwise);
        sequence.text(")");
        break;
      }
      case ExprKind::Context: {
        const auto& context = std::get<Expr::Context>(expr.v);
        std::string head = "$*";
        if (context.index) head += std::to_string(*context.index);
        sequence.text(std::move(head));
        sequence.steps(context.steps);
        std::string projection;
        append_projection(projection, context.projection);
        sequence.text(std::move(projection));
        break;
      }
    }
    schedule(std::move(sequence));
  }

  std::string out_;
  std::vector<Task> stack_;
  std::vector<Task> scratch_;
  std::vector<std::size_t> trim_starts_;
};

}  // namespace

std::string unparse_query(const Query& query) {
  Printer printer;
  printer.add_query(query);
  return std::move(printer).finish();
}

std::string unparse_expr(const Expr& expr) {
  Printer printer;
  printer.add_expr(expr);
  return std::move(printer).finish();
}

std::string unparse_stage(const Stage& stage) {
  Printer printer;
  printer.add_stage(stage);
  return std::move(printer).finish();
}

std::string unparse_branch(const Branch& branch) {
  Printer printer;
  printer.add_branch(branch);
  return std::move(printer).finish();
}

std::string unparse_step(const Step& step) {
  Printer printer;
  printer.add_step(step);
  return std::move(printer).finish();
}

std::string unparse_condition(const Cond& cond) {
  Printer printer;
  printer.add_cond(cond);
  return std::move(printer).finish();
}

std::string unparse_predicate(const Predicate& predicate) {
  Printer printer;
  printer.add_predicate(predicate);
  return std::move(printer).finish();
}

}  // namespace druvo
