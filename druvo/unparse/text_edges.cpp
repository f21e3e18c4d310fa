/*
 * Predicts from the tree alone how a node's printed text will begin and end, so that the Printer
 * in unparse.cpp can choose parentheses and blanks before any child is written. The head questions
 * descend to the left, from condition to comparison to leftmost operand to branch to first step.
 * The tail questions descend to the right until they reach the last step of a path or context. No
 * state is kept between calls. Both descents repeat the Printer's own rules for parentheses, so a
 * change to those rules has to be made in both places.
 */
#include "druvo/unparse/text_edges.hpp"

#include <variant>

#include "druvo/syntax/kind_names.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "druvo/unparse/unparse.hpp"

namespace druvo {

namespace {

// "$" and the first character of what follows it: the two characters a text starts with.
std::string dollar_head(std::string_view rest) {
  // An empty rest gives "$" alone. A parameter named "user" gives "$u", and capture group 12 gives
  // "$1".
  std::string head = "$";
  if (!rest.empty()) head += rest.front();
  return head;
}

// The last step alone decides. A path that ends in a group, mark or push gives false, even when a
// hop inside it carries the leaf flag.
bool steps_end_in_leaf(const std::vector<Step>& steps) {
  if (steps.empty()) return false;
  const auto* hop = std::get_if<Step::Hop>(&steps.back().v);
  return hop != nullptr && hop->leaf;
}

}  // namespace

// Two operators are on the same level when this gives the same answer for both, which is how
// callers compare them.
bool is_additive(ArithOp op) {
  return op == ArithOp::Add || op == ArithOp::Sub;
}

// The blank in " ." is part of the text: marks and named pushes are printed after one, while an
// unnamed push starts at its dot.
std::string step_text_head(const Step& step) {
  switch (step.kind()) {
    case StepKind::Mark:
      return " .";
    case StepKind::Group:
      return "(";
    case StepKind::Push:
      return std::get<Step::Push>(step.v).name ? " ." : ".(";
    case StepKind::Hop: {
      Axis axis = std::get<Step::Hop>(step.v).axis;
      if (axis == Axis::Resolve || axis == Axis::ReverseResolve) return "::";
      return std::string(axis_text(axis));
    }
  }
  return {};
}

// Checks the pieces in the order they are printed: anchor, steps, projection. Named, numbered and
// mark anchors share the "(" of the default case. The projection forms all start with two colons,
// so "::" stands for each of them, and a branch with none of the three pieces gives an empty head.
std::string branch_text_head(const Branch& branch) {
  switch (branch.anchor.kind()) {
    case AnchorKind::None:
      break;
    case AnchorKind::Root:
      return "^";
    default:
      return "(";
  }
  if (!branch.steps.empty()) return step_text_head(branch.steps.front());
  if (!branch.projection) return {};
  return "::";
}

// Follows left operands while they share the operator level. For a + b - c the result is a. For (a
// + b) * c it is the node a + b, and a * b under a "+" is returned the same way because the
// Printer puts it in parentheses too. The result refers into the given tree and lives no longer
// than it.
const Expr& leftmost_operand(const Expr& expr) {
  const Expr* current = &expr;
  while (const auto* arith = std::get_if<Expr::Arith>(&current->v)) {
    // Without a left operand the arithmetic node itself is the result, so null is not followed.
    if (!arith->lhs) break;
    // A left operand of the other level is parenthesized and starts the text itself.
    if (const auto* inner = std::get_if<Expr::Arith>(&arith->lhs->v);
        inner != nullptr && is_additive(inner->op) != is_additive(arith->op)) {
      return *arith->lhs;
    }
    current = arith->lhs.get();
  }
  return *current;
}

std::string expr_text_head(const Expr& expr) {
  const Expr* current = &leftmost_operand(expr);
  for (;;) {
    switch (current->kind()) {
      case ExprKind::Path:
        return branch_text_head(std::get<Expr::Path>(current->v).branch);
      case ExprKind::Literal:
        return unparse_literal(std::get<Expr::Literal>(current->v).value).substr(0, 2);
      case ExprKind::Arith:
        // An arithmetic operand that starts a text is in parentheses.
        return "(";
      case ExprKind::Neg:
        // The blank belongs to the head: it keeps a negation from being taken for "--" or "->" in
        // starts_with_operator.
        return "- ";
      case ExprKind::Piped: {
        const auto& piped = std::get<Expr::Piped>(current->v);
        if (piped_as_call(piped)) {
          // Taking the front stage as a function is allowed here because piped_as_call has already
          // required exactly one stage, of that kind and with a name.
          return std::get<Stage::Func>(piped.stages.front().v).name.substr(0, 2);
        }
        return "(";
      }
      case ExprKind::Parens:
      case ExprKind::Cond:
      case ExprKind::Match:
        return "(";
      case ExprKind::Recall:
        return recall_ref_text(std::get<Expr::Recall>(current->v).ref).substr(0, 2);
      case ExprKind::Topic:
        return "$_";
      case ExprKind::Ordinal:
        return "$o";
      case ExprKind::Param:
        return dollar_head(std::get<Expr::Param>(current->v).name);
      case ExprKind::Capture:
        return dollar_head(std::to_string(std::get<Expr::Capture>(current->v).group));
      case ExprKind::Outer:
        // Two dollars come first in either form: "$_" inside gives "$$_", where one "$" is added,
        // and "/a" inside gives "$$/a", where two are.
        return "$$";
      case ExprKind::Edge:
        return "$-";
      case ExprKind::Capsae:
        return "@*";
      case ExprKind::Now:
        return "no";
      case ExprKind::Edges:
        return "@-";
      case ExprKind::Interp:
        return "\"";
      case ExprKind::Context:
        return "$*";
    }
    return {};
  }
}

namespace {

// The comparison, test or "!" whose text starts the condition's: the left operand down the
// chain of "or" and "and"; none when the text starts with a parenthesized "or".
const Cond* leading_part(const Cond& cond) {
  const Cond* current = &cond;
  for (;;) {
    switch (current->kind()) {
      case CondKind::Or:
        // The left side of an "or" is printed bare whatever its kind, so the walk goes on without
        // a check.
        current = std::get<Cond::Or>(current->v).lhs.get();
        continue;
      case CondKind::And: {
        const Cond* lhs = std::get<Cond::And>(current->v).lhs.get();
        // An "or" under an "and" is printed in parentheses: (a || b) && c has no leading part,
        // while a && b || c leads to a.
        if (lhs->kind() == CondKind::Or) return nullptr;
        current = lhs;
        continue;
      }
      case CondKind::Not:
      case CondKind::Compare:
      case CondKind::Test:
        return current;
    }
    return nullptr;
  }
}

// The comparison or test whose text ends the condition's: the right operand down the chain of
// "or", "and" and "!"; none when the text ends in a parenthesized condition.
const Cond* trailing_part(const Cond& cond) {
  const Cond* current = &cond;
  for (;;) {
    const Cond* next = nullptr;
    // Below "and" and "!", an "and" is parenthesized as well as an "or".
    bool and_too = true;
    switch (current->kind()) {
      case CondKind::Or:
        next = std::get<Cond::Or>(current->v).rhs.get();
        // "and" binds tighter, so it stays bare to the right of an "or": a || b && c ends in c,
        // but a && (b && c) ends in a parenthesis.
        and_too = false;
        break;
      case CondKind::And:
        next = std::get<Cond::And>(current->v).rhs.get();
        break;
      case CondKind::Not:
        next = std::get<Cond::Not>(current->v).operand.get();
        break;
      case CondKind::Compare:
      case CondKind::Test:
        return current;
    }
    if (next->kind() == CondKind::Or || (and_too && next->kind() == CondKind::And)) return nullptr;
    current = next;
  }
}

// The left side of a comparison, or the expression a test stands for.
const Expr& first_expr(const Cond& part) {
  // The part must be a comparison or a test. For a "!" the std::get below would throw, so callers
  // rule that kind out first.
  if (const auto* compare = std::get_if<Cond::Compare>(&part.v)) return compare->lhs;
  return std::get<Cond::Test>(part.v).expr;
}

}  // namespace

std::string cond_text_head(const Cond& cond) {
  const Cond* part = leading_part(cond);
  if (part == nullptr) return "(";
  if (part->kind() == CondKind::Not) return "!";
  return expr_text_head(first_expr(*part));
}

// For a comparison the right side decides, since it is printed last. A condition ending in
// parentheses gives false.
bool cond_ends_in_leaf(const Cond& cond) {
  const Cond* part = trailing_part(cond);
  if (part == nullptr) return false;
  if (const auto* compare = std::get_if<Cond::Compare>(&part->v)) {
    return expr_ends_in_leaf(compare->rhs);
  }
  return expr_ends_in_leaf(std::get<Cond::Test>(part->v).expr);
}

bool branch_ends_in_leaf(const Branch& branch) {
  // A projection is printed after the steps, so when there is one the "$" is no longer the last
  // character.
  return !branch.projection && steps_end_in_leaf(branch.steps);
}

namespace {

bool steps_end_in_bare_hop(const std::vector<Step>& steps) {
  if (steps.empty()) return false;
  const auto* hop = std::get_if<Step::Hop>(&steps.back().v);
  // Predicates end the text in "]" and the leaf flag ends it in "$". Trait filters are not looked
  // at, so a hop that already has some still counts as bare.
  return hop != nullptr && hop->predicates.empty() && !hop->leaf;
}

}  // namespace

namespace {

// The path or context expression whose text ends the expression's text: the right operand of
// an arithmetic expression (unless that is itself arithmetic, which is parenthesized), the
// operand of a negation or of "$$"; none when the text ends in anything else.
const Expr* trailing_path(const Expr& expr) {
  const Expr* current = &expr;
  for (;;) {
    const Expr* next = nullptr;
    switch (current->kind()) {
      case ExprKind::Path:
      case ExprKind::Context:
        return current;
      case ExprKind::Arith:
        next = std::get<Expr::Arith>(current->v).rhs.get();
        break;
      case ExprKind::Neg:
        next = std::get<Expr::Neg>(current->v).operand.get();
        break;
      case ExprKind::Outer:
        // The operand of "$$" is printed without parentheses even when it is arithmetic, so this
        // case moves on by itself and skips the arithmetic check after the switch.
        next = std::get<Expr::Outer>(current->v).inner.get();
        if (next == nullptr) return nullptr;
        current = next;
        continue;
      default:
        return nullptr;
    }
    // 1 + /a$ leads to the path /a$, while 1 - (2 + /a$) ends in ")" and gives null.
    if (next == nullptr || next->kind() == ExprKind::Arith) return nullptr;
    current = next;
  }
}

}  // namespace

bool expr_ends_in_bare_hop(const Expr& expr) {
  const Expr* tail = trailing_path(expr);
  if (tail == nullptr) return false;
  if (const auto* path = std::get_if<Expr::Path>(&tail->v)) {
    return !path->branch.projection && steps_end_in_bare_hop(path->branch.steps);
  }
  // trailing_path returns a path or a context and nothing else, so this std::get cannot fail.
  const auto& context = std::get<Expr::Context>(tail->v);
  return !context.projection && steps_end_in_bare_hop(context.steps);
}

bool expr_ends_in_leaf(const Expr& expr) {
  const Expr* tail = trailing_path(expr);
  if (tail == nullptr) return false;
  if (const auto* path = std::get_if<Expr::Path>(&tail->v)) {
    return branch_ends_in_leaf(path->branch);
  }
  const auto& context = std::get<Expr::Context>(tail->v);
  return !context.projection && steps_end_in_leaf(context.steps);
}

bool starts_with_operator(std::string_view head) {
  // One character settles the first four and their longer forms. The dash forms must equal the
  // whole head, so "-5" does not count.
  return !head.empty() && (head[0] == '/' || head[0] == '\\' || head[0] == '>' || head[0] == '<' ||
                           head == "->" || head == "--");
}

bool piped_as_call(const Expr::Piped& piped) {
  // Null subjects and pipelines of zero or several stages are turned down before the subject's end
  // is examined.
  if (piped.stages.size() != 1 || !piped.inner || !expr_ends_in_leaf(*piped.inner)) return false;
  const auto* func = std::get_if<Stage::Func>(&piped.stages.front().v);
  // The empty check must come before name[0] is read. "now" is left out because "now()" is the
  // text of an expression of its own.
  return func != nullptr && !func->name.empty() &&
         !(func->name[0] >= '0' && func->name[0] <= '9') && func->name != "now" &&
         is_word(func->name);
}

bool expr_opens_like_navigation(const Expr& expr) {
  const Expr& first = leftmost_operand(expr);
  switch (first.kind()) {
    case ExprKind::Path: {
      const Branch& branch = std::get<Expr::Path>(first.v).branch;
      // With an anchor the steps no longer matter: "^" gives false and the parenthesized anchors
      // give true.
      if (branch.anchor.kind() != AnchorKind::None) return branch.anchor.kind() != AnchorKind::Root;
      if (branch.steps.empty()) return false;
      const auto* group = std::get_if<Step::Group>(&branch.steps.front().v);
      // A group counts by its first alternative: (/a|/b) opens with "(" and "/", so it gives true.
      // An empty first alternative gives false.
      if (group == nullptr || group->alts.empty() || group->alts.front().empty()) return false;
      return starts_with_operator(step_text_head(group->alts.front().front()));
    }
    case ExprKind::Arith:
      // Parenthesized: "(" and the text of the left operand.
      return starts_with_operator(expr_text_head(first));
    case ExprKind::Piped: {
      const auto& piped = std::get<Expr::Piped>(first.v);
      // The call form opens with the function's name, not with "(".
      if (piped_as_call(piped) || !piped.inner) return false;
      // A condition as the subject goes without its parentheses when it starts like
      // navigation.
      if (const auto* parens = std::get_if<Expr::Parens>(&piped.inner->v)) {
        return starts_with_operator(cond_text_head(*parens->cond));
      }
      return starts_with_operator(expr_text_head(*piped.inner));
    }
    case ExprKind::Parens:
      return starts_with_operator(cond_text_head(*std::get<Expr::Parens>(first.v).cond));
    case ExprKind::Cond:
      return starts_with_operator(cond_text_head(*std::get<Expr::Cond>(first.v).cond));
    case ExprKind::Match: {
      const auto& subject = std::get<Expr::Match>(first.v).subject;
      return subject && starts_with_operator(expr_text_head(*subject));
    }
    default:
      return false;
  }
}

bool stage_starts_with_bar(const Stage& stage) {
  switch (stage.kind()) {
    case StageKind::Agg:
    case StageKind::Select:
    case StageKind::Map:
      return false;
    // A stage kind not listed above is taken to start with "|".
    default:
      return true;
  }
}

bool reads_as_index(const Cond& cond) {
  const auto* test = std::get_if<Cond::Test>(&cond.v);
  if (test == nullptr) return false;
  const auto* literal = std::get_if<Expr::Literal>(&test->expr.v);
  // Floats are let through as well, because the printed digits decide and not the type.
  if (literal == nullptr || !(literal->value.is_int() || literal->value.is_float())) return false;
  std::string text = unparse_literal(literal->value);
  std::string_view digits(text);
  // One sign is dropped: "-3" leaves "3" and reads as an index, while "2.5" fails on its dot.
  if (digits.starts_with("-")) digits.remove_prefix(1);
  return !digits.empty() && is_all_digits(digits);
}

bool opens_with_navigation(const Expr& expr) {
  const Expr& first = leftmost_operand(expr);
  const auto* path = std::get_if<Expr::Path>(&first.v);
  if (path == nullptr) return false;
  // Differing addresses mean the path is the left operand of arithmetic. A lone path of steps,
  // with neither projection nor anchor, gives false.
  return &first != &expr || path->branch.projection.has_value() ||
         path->branch.anchor.kind() != AnchorKind::None;
}

bool starts_like_navigation(const Cond& cond) {
  // The expression the text starts with, unless a "!" or a parenthesized "or" comes first.
  const Cond* part = leading_part(cond);
  if (part == nullptr || part->kind() == CondKind::Not) return false;
  // The leftmost operand is what the text starts with, so /a + 1 > b counts as well as /a > b. An
  // anchored path does not, as it opens with "^" or "(".
  const auto* path = std::get_if<Expr::Path>(&leftmost_operand(first_expr(*part)).v);
  return path != nullptr && path->branch.anchor.kind() == AnchorKind::None &&
         !path->branch.steps.empty();
}

bool ends_like_trait_filter_start(const Cond& cond) {
  const Cond* part = trailing_part(cond);
  const auto* compare = part != nullptr ? std::get_if<Cond::Compare>(&part->v) : nullptr;
  if (compare == nullptr) return false;
  // /a < 7 passes. /a[1] < 7 fails on the predicate, and 7 < /a fails because its right side is no
  // literal.
  if (compare->op != CmpOp::Lt || compare->rhs.kind() != ExprKind::Literal) return false;
  return expr_ends_in_bare_hop(compare->lhs);
}

bool blank_between_steps(char last, std::string_view next_head) {
  // An empty head has no first character to read. Heads that bring their own blank, such as " .",
  // match none of the pairs below, so no second blank is added.
  if (next_head.empty()) return false;
  char first = next_head[0];
  // A trait filter's ">" and a sibling operator would read as ">>"; a name ending in "-"
  // would give "--" or "->"; a name ending in "." before "(" loses its dot.
  return (last == '>' && first == '>') || (last == '-' && (first == '-' || first == '>')) ||
         (last == '.' && first == '(');
}

}  // namespace druvo
