/*
 * Builds value expressions and conditions by recursive descent, one function per precedence level.
 * Each binary level takes its first operand from the next tighter level and folds further operands
 * into the result, so chains group to the left. parse_value_expr always reads a condition first
 * and unwraps it when it turns out to be a plain value, which lets both kinds share one entry. A
 * parenthesis leads back to parse_value_expr unless an anchor or a path pattern claims it.
 */
#include "druvo/parser/parse_expression.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/lexer/token_classes.hpp"
#include "druvo/parser/anchor_lookahead.hpp"
#include "druvo/parser/check_aggregate_stage.hpp"
#include "druvo/parser/parse_call.hpp"
#include "druvo/parser/parse_operand.hpp"
#include "druvo/parser/parse_pipeline.hpp"
#include "druvo/parser/parse_predicate.hpp"
#include "druvo/parser/pipe_fragment.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

// Declared ahead because the nested_ wrappers below call these functions and are in turn called by
// them.
std::expected<Cond, QueryError> parse_negation(Parser& parser);
std::expected<Expr, QueryError> parse_unary(Parser& parser);

// No operator is the normal answer for a null token or any kind not listed; parse_negation then
// keeps its left side as a bare test.
std::optional<CmpOp> comparison_operator(const Token* token) {
  if (token == nullptr || !is_comparison(token->kind)) return std::nullopt;
  switch (token->kind) {
    case TokenKind::Eq:
      return CmpOp::Eq;
    case TokenKind::Ne:
      return CmpOp::Ne;
    case TokenKind::Lt:
      return CmpOp::Lt;
    case TokenKind::Le:
      return CmpOp::Le;
    case TokenKind::Gt:
      return CmpOp::Gt;
    case TokenKind::Ge:
      return CmpOp::Ge;
    case TokenKind::Match:
      return CmpOp::Match;
    case TokenKind::NotMatch:
      return CmpOp::NotMatch;
    case TokenKind::Contains:
      return CmpOp::Contains;
    default:
      return std::nullopt;
  }
}

std::optional<ArithOp> multiplicative_operator(const Parser& parser) {
  if (parser.at_word("*")) return ArithOp::Mul;
  if (parser.at_word("div")) return ArithOp::Div;
  if (parser.at_word("idiv")) return ArithOp::IntDiv;
  if (parser.at_word("mod")) return ArithOp::Mod;
  return std::nullopt;
}

std::expected<Cond, QueryError> nested_negation(Parser& parser) {
  // `level` is not read again but must stay a named local: it spans the call below, so the nested
  // level lasts as long as the operand is being read.
  auto level = KIV_TRY(parser.enter_nested());
  return parse_negation(parser);
}

std::expected<Cond, QueryError> parse_conjunction(Parser& parser) {
  auto result = nested_negation(parser);
  if (!result) return result;
  // Folding to the left turns "a and b and c" into And{And{a, b}, c}. The loop adds tree depth
  // without adding call depth.
  while (parser.at(TokenKind::AmpAmp) || parser.at_word("and")) {
    parser.advance();
    auto rhs = nested_negation(parser);
    if (!rhs) return rhs;
    *result = Cond::And{std::move(*result), std::move(*rhs)};
  }
  return result;
}

std::expected<Cond, QueryError> parse_negation(Parser& parser) {
  if (parser.at(TokenKind::Bang) || parser.at_word("not")) {
    parser.advance();
    // The operand is a whole negation level, comparison included, so "not a < b" becomes
    // Not{Compare{a, <, b}} and not a comparison with a negated left side.
    auto operand = nested_negation(parser);
    if (!operand) return operand;
    return Cond::Not{std::move(*operand)};
  }
  auto lhs = KIV_TRY(parse_additive(parser));
  std::optional<CmpOp> op = comparison_operator(parser.current());
  // Without an operator the value itself is the condition, and parse_value_expr can later take it
  // back out of the Test.
  if (!op) return Cond::Test{std::move(lhs)};
  parser.advance();
  // At most one comparison is read per level. In "a < b < c" the second "<" stays current for the
  // caller, which does not accept it as a continuation.
  auto rhs = KIV_TRY(parse_additive(parser));
  return Cond::Compare{std::move(lhs), *op, std::move(rhs)};
}

std::expected<Expr, QueryError> nested_unary(Parser& parser) {
  auto level = KIV_TRY(parser.enter_nested());
  return parse_unary(parser);
}

std::expected<Expr, QueryError> parse_multiplicative(Parser& parser) {
  auto result = nested_unary(parser);
  if (!result) return result;
  // All four operators share one level and group to the left: "7 mod 4 * 2" is (7 mod 4) * 2,
  // which is 6. The operator is captured before advance moves past it.
  while (std::optional<ArithOp> op = multiplicative_operator(parser)) {
    parser.advance();
    auto rhs = nested_unary(parser);
    if (!rhs) return rhs;
    *result = Expr::Arith{*op, std::move(*result), std::move(*rhs)};
  }
  return result;
}

// "@|" inside a group, both tokens consumed: a positional selection or an aggregate.
std::expected<void, QueryError> parse_group_aggregate(Parser& parser, std::vector<Stage>& stages) {
  if (parser.at(TokenKind::Amp)) return check_expression_pipe_splice(parser, "@|", stages);
  return parse_collection_stage(parser, stages);
}

// Appends stages in source order for as long as one of "$|", "|" or "@|" is current. Any other
// token ends the loop successfully and is left for parse_group, which insists on ")".
std::expected<void, QueryError> parse_group_pipes(Parser& parser, std::vector<Stage>& stages) {
  while (true) {
    // Both tokens are checked before either is consumed, so a "$" without a pipe after it stays in
    // place.
    if (parser.at(TokenKind::Dollar) && parser.peek_is(1, TokenKind::Pipe)) {
      parser.advance(2);
      auto stage = KIV_TRY(parse_map_stage(parser));
      stages.emplace_back(Stage::Map{std::move(stage)});
    } else if (parser.at(TokenKind::Pipe)) {
      parser.advance();
      // A fragment reference after the pipe is handed the whole stage list to add to, while an
      // ordinary stage is returned and appended here.
      if (parser.at(TokenKind::Amp)) {
        if (auto spliced = check_expression_pipe_splice(parser, "|", stages); !spliced) {
          return spliced;
        }
        continue;
      }
      auto stage = KIV_TRY(parse_expr_pipe_stage(parser));
      stages.push_back(std::move(stage));
    } else if (parser.at(TokenKind::At) && parser.peek_is(1, TokenKind::Pipe)) {
      parser.advance(2);
      if (auto read = parse_group_aggregate(parser, stages); !read) return read;
    } else {
      return {};
    }
  }
}

// "(" is current and no anchor matches: a group with its expression pipes.
std::expected<Expr, QueryError> parse_group(Parser& parser) {
  parser.advance();  // "("
  auto inner = parse_value_expr(parser);
  if (!inner) return inner;
  std::vector<Stage> stages;
  KIV_TRY_VOID(parse_group_pipes(parser, stages));
  KIV_TRY_VOID(parser.expect(TokenKind::RParen, "')' to close a group"));
  // A group without pipes leaves no node of its own: "(x)" yields the tree of x.
  if (stages.empty()) return inner;
  return Expr::Piped{std::move(*inner), std::move(stages)};
}

// A "(" opens a path-pattern operand when one parses from it, and a group otherwise.
std::expected<Expr, QueryError> parse_paren(Parser& parser) {
  ParserCheckpoint start = parser.checkpoint();
  // A failed pattern attempt is remembered by position. An enclosing attempt that is rolled back
  // can bring the parser to the same "(" again; without the record each nesting level could be
  // tried twice, up to 16 readings of the innermost of four.
  if (!parser.failed_before(Attempt::PatternOperand, start)) {
    auto pattern = parse_pattern_operand(parser);
    if (pattern) return pattern;
    // The cursor must be back at "(" before parse_group, which consumes that token unchecked. The
    // pattern's error is dropped, so a failure is reported as the group's.
    parser.restore(start);
    parser.remember_failure(Attempt::PatternOperand, start);
  }
  return parse_group(parser);
}

// A prefix "-" takes only a unary operand, so "- a * b" is Mul{Neg{a}, b}. Repeated signs nest,
// one level each.
std::expected<Expr, QueryError> parse_unary(Parser& parser) {
  if (parser.at_word("-")) {
    parser.advance();
    auto operand = nested_unary(parser);
    if (!operand) return operand;
    return Expr::Neg{std::move(*operand)};
  }
  // The anchor test comes first because some anchors also begin with "("; those belong to
  // parse_operand.
  if (parser.at(TokenKind::LParen) && !match_anchor(parser)) return parse_paren(parser);
  return parse_operand(parser);
}

QueryError value_match_error(std::string head, std::size_t blanks, std::string tail) {
  return QueryError::parse(std::move(head) + std::string(blanks, ' ') + std::move(tail));
}

// "?=" is current; `subject` is the tested expression.
std::expected<Expr, QueryError> parse_value_match(Parser& parser, Expr subject) {
  parser.advance();  // "?="
  std::vector<MatchArm> arms;
  // What follows a key decides its role: with "?" it opens an arm, without it it is the final
  // else. For "x ?= 1 ? a : 2 ? b : c", the keys 1 and 2 become arms with results a and b, and c
  // ends the loop as the else.
  while (true) {
    Expr key;
    bool regex = parser.at(TokenKind::Regex);
    if (regex) {
      // A regex key is stored as the text of its pattern; the `regex` flag in the arm is what sets
      // it apart from an ordinary text key.
      key = Expr::Literal{Value::text(parser.current()->pattern)};
      parser.advance();
    } else {
      auto read = parse_additive(parser);
      if (!read) return read;
      key = std::move(*read);
    }
    if (!parser.at(TokenKind::Question)) {
      // A regex is allowed only as an arm's key, so one with no "?" after it cannot serve as the
      // else value.
      if (regex) {
        return std::unexpected(value_match_error("a value match needs a final else after the", 30,
                                                 "regex arm: '(x ?= ~(pat) ? r : else)'"));
      }
      if (arms.empty()) {
        return std::unexpected(value_match_error("a value match needs at least one arm:", 22,
                                                 "'(x ?= k ? r : else)'"));
      }
      return Expr::Match{std::move(subject), std::move(arms), std::move(key)};
    }
    parser.advance();  // "?"
    auto result = parse_additive(parser);
    if (!result) return result;
    KIV_TRY_VOID(parser.expect(TokenKind::Colon, "':' after a value-match arm"));
    arms.push_back(MatchArm{std::move(key), regex, std::move(*result)});
  }
}

}  // namespace

std::expected<Expr, QueryError> parse_value_expr(Parser& parser) {
  // Whether a value or a boolean follows is not known yet, so the looser grammar is read and the
  // result is sorted out below.
  auto cond = KIV_TRY(parse_condition(parser));
  if (parser.at(TokenKind::Question)) {
    parser.advance();
    auto if_true = parse_value_expr(parser);
    if (!if_true) return if_true;
    KIV_TRY_VOID(parser.expect(TokenKind::Colon, "':' between the conditional's branches"));
    // Both branches are full value expressions, so conditionals nest to the right: "a ? b : c ? d
    // : e" becomes Cond{a, b, Cond{c, d, e}}.
    auto if_false = parse_value_expr(parser);
    if (!if_false) return if_false;
    return Expr::Cond{std::move(cond), std::move(*if_true), std::move(*if_false)};
  }
  bool test = cond.kind() == CondKind::Test;
  if (parser.at(TokenKind::QuestionEq)) {
    if (!test) {
      return std::unexpected(
          value_match_error("the value match compares a VALUE: '(x ?= k ? r : else)'", 22,
                            "\u2014 a boolean condition belongs to the plain conditional"));
    }
    return parse_value_match(parser, std::move(std::get<Cond::Test>(cond.v).expr));
  }
  // A bare test gives back its value untouched. Anything else is a real condition and is wrapped
  // in Parens, so that "a < b" can stand where an Expr is required.
  if (test) return std::move(std::get<Cond::Test>(cond.v).expr);
  return Expr::Parens{std::move(cond)};
}

std::expected<Cond, QueryError> parse_condition(Parser& parser) {
  auto result = parse_conjunction(parser);
  if (!result) return result;
  // "or" is the loosest operator, so "a or b and c" becomes Or{a, And{b, c}}.
  while (parser.at(TokenKind::PipePipe) || parser.at_word("or")) {
    parser.advance();
    auto rhs = parse_conjunction(parser);
    if (!rhs) return rhs;
    *result = Cond::Or{std::move(*result), std::move(*rhs)};
  }
  return result;
}

std::expected<Expr, QueryError> parse_additive(Parser& parser) {
  auto result = parse_multiplicative(parser);
  if (!result) return result;
  // Addition and subtraction share one level and group to the left: "10 - 4 + 1" is (10 - 4) + 1,
  // which is 7. The word is tested again for `op` because advance would lose it.
  while (parser.at_word("+") || parser.at_word("-")) {
    ArithOp op = parser.at_word("+") ? ArithOp::Add : ArithOp::Sub;
    parser.advance();
    auto rhs = parse_multiplicative(parser);
    if (!rhs) return rhs;
    *result = Expr::Arith{op, std::move(*result), std::move(*rhs)};
  }
  return result;
}

}  // namespace druvo
