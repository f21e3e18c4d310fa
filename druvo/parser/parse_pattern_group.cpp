/*
 * Reads a parenthesized path pattern into a Group step. parse_pattern_group loops over the
 * alternatives, sending each to the distributed reader when an operator was given and to the
 * strict reader otherwise, then reads what may trail the ")". While the alternatives are read the
 * pattern depth is raised, which is what lets parse_name_matcher take an unquoted "." as Dot; the
 * body of a push clears that depth again.
 */
#include "druvo/parser/parse_pattern_group.hpp"

#include <stdexcept>
#include <vector>

#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parse_hop_tail.hpp"
#include "druvo/parser/parse_name_matcher.hpp"
#include "druvo/parser/parse_predicate.hpp"
#include "druvo/parser/parse_quantifier.hpp"
#include "druvo/parser/parse_union.hpp"
#include "druvo/parser/splice_fragment.hpp"
#include "druvo/parser/step_at_depth.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

bool at_pattern_push(const Parser& parser) {
  const Token* token = parser.current();
  return token != nullptr && token->kind == TokenKind::Name && !token->quoted &&
         token->text.starts_with('.') && parser.peek_is(1, TokenKind::LParen);
}

// «.name(...)»: a sub-query when one parses up to the ")", else a value expression.
std::expected<Step, QueryError> parse_pattern_push(Parser& parser) {
  Step::Push push;
  const std::string& text = parser.current()->text;
  // Copied out before the advance: ".x" names the push "x", and "." alone leaves it unnamed.
  if (text.size() > 1) push.name = text.substr(1);
  parser.advance(2);  // the name and "("
  {
    // Inside the body an unquoted "." is an ordinary name again, not the Dot matcher of the
    // surrounding group.
    ScopedCount body_scope = parser.clear_pattern_depth();
    ParserCheckpoint start = parser.checkpoint();
    bool read_query = false;
    // A failed query attempt is remembered by its position, so reading the same push again after
    // an outer rewind goes straight to the expression and does not repeat the work at every
    // nesting level.
    if (!parser.failed_before(Attempt::PushQuery, start)) {
      std::expected<Query, QueryError> query = [&] {
        ScopedCount push_scope = parser.raise_push_depth();
        return parse_union(parser);
      }();
      // A query that parses but stops short of ")" counts as a failure too. The parser goes back
      // to the first token of the body and its error is dropped.
      if (query && parser.at(TokenKind::RParen)) {
        push.body = PushBody::Query{std::move(*query)};
        read_query = true;
      } else {
        parser.restore(start);
        parser.remember_failure(Attempt::PushQuery, start);
      }
    }
    if (!read_query) {
      auto expr = KIV_TRY(parse_additive(parser));
      push.body = PushBody::Expr{std::move(expr)};
    }
  }
  KIV_TRY_VOID(parser.expect(TokenKind::RParen, "')' to close a pattern push"));
  return push;
}

// One alternative of the form with an operator: a single hop taking the operator.
std::expected<std::vector<Step>, QueryError> parse_distributed_alternative(Parser& parser,
                                                                           const HopOperator& op) {
  if (!parser.at(TokenKind::Regex) && !parser.at(TokenKind::Name)) {
    return fail(
        "the operator before '(' distributes over name alternatives; write the strict form "
        "'(/p|/div)'");
  }
  Step::Hop hop;
  // The operator is copied, not moved, because the next alternative takes it as well: «/(a|b)»
  // gives two alternatives of one hop each with the same axis.
  hop.axis = op.axis;
  hop.reach = op.reach;
  hop.property = op.property;
  hop.hint = op.hint;
  auto matcher = KIV_TRY(parse_name_matcher(parser));
  hop.matcher = std::move(matcher);
  KIV_TRY_VOID(parse_hop_tail(parser, hop));
  std::vector<Step> steps;
  steps.emplace_back(std::move(hop));
  return steps;
}

// One alternative of the strict form: steps up to "|" or ")".
std::expected<std::vector<Step>, QueryError> parse_strict_alternative(Parser& parser) {
  std::vector<Step> steps;
  while (!parser.at_end() && !parser.at(TokenKind::Pipe) && !parser.at(TokenKind::RParen)) {
    if (parser.at(TokenKind::Amp)) {
      auto projection = KIV_TRY(splice_fragment_mid_path(parser, steps, true));
      // A splice into a group alternative refuses a fragment that ends in a projection.
      if (projection) throw std::logic_error("a group alternative took a projection");
      // The splice has already appended its steps, so there is no step to push.
      continue;
    }
    auto step =
        KIV_TRY(at_pattern_push(parser) ? parse_pattern_push(parser) : step_at_depth(parser));
    steps.push_back(std::move(step));
  }
  bool has_hop = false;
  // Pushes alone do not count, and an empty alternative, as in "(|/a)", fails here too. A nested
  // group is enough, as it had to pass this same test.
  for (const Step& step : steps) {
    if (step.kind() == StepKind::Hop || step.kind() == StepKind::Group) has_hop = true;
  }
  if (!has_hop) {
    return fail("a path-pattern alternative needs at least one hop");
  }
  return steps;
}

}  // namespace

std::expected<Step, QueryError> parse_pattern_group(Parser& parser,
                                                    const std::optional<HopOperator>& op) {
  Step::Group group;
  {
    // The raised depth covers the alternatives and the ")" only; the quantifier, predicates and
    // reach are read outside it.
    ScopedCount pattern_scope = parser.raise_pattern_depth();
    parser.advance();  // "("
    while (true) {
      auto alternative = KIV_TRY(op ? parse_distributed_alternative(parser, *op)
                                    : parse_strict_alternative(parser));
      group.alts.push_back(std::move(alternative));
      if (parser.at(TokenKind::Pipe)) {
        parser.advance();
        continue;
      }
      if (parser.at(TokenKind::RParen)) {
        parser.advance();
        break;
      }
      return fail("expected '|' or ')' in a path-pattern group");
    }
  }
  // The trailing parts have a fixed order: quantifier, predicates, reach. Without a quantifier
  // both bounds are 1.
  auto quantifier = KIV_TRY(parse_quantifier(parser));
  if (quantifier) {
    group.min = quantifier->min;
    group.max = quantifier->max;
  } else {
    group.min = 1;
    group.max = 1;
  }
  auto predicates = KIV_TRY(parse_group_predicates(parser));
  group.predicates = std::move(predicates);
  group.reach = parse_reach(parser);
  return group;
}

}  // namespace druvo
