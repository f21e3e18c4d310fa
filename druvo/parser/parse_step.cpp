/*
 * Reads one navigation step by dispatching on the kind of the current token: a group, a mark, a
 * resolution hop or an operator with what follows it. An operator leads to parse_hop, which reads
 * an optional reach, then a name test, a group or a bare quantifier. A quantified hop is wrapped
 * in a group with one alternative, so repetition has a single form in the tree. The helpers rely
 * on lookahead done in parse_step and do not repeat it.
 */
#include "druvo/parser/parse_step.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "druvo/parser/parse_hop_tail.hpp"
#include "druvo/parser/parse_name_matcher.hpp"
#include "druvo/parser/parse_pattern_group.hpp"
#include "druvo/parser/parse_predicate.hpp"
#include "druvo/parser/parse_quantifier.hpp"
#include "druvo/syntax/kind_names.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

QueryError missing_operator_before(const std::string& name) {
  return QueryError::parse(
      "expected a navigation operator before '" + name +
      "' (queries are root-anchored; start with '/', or open with an expression head: '= "
      "expr')");
}

QueryError missing_operator() {
  return QueryError::parse("expected a navigation operator ('/', '//', '\\', \u2026)");
}

// Any other mode character means that the sibling operator carries no reach mark.
Reach reach_of_mode(char mode) {
  if (mode == '?') return Reach::Question;
  if (mode == '!') return Reach::Bang;
  return Reach::None;
}

HopOperator on_axis(Axis axis, Reach reach = Reach::None) {
  HopOperator op;
  op.axis = axis;
  op.reach = reach;
  return op;
}

// The operator at the current token, with the reach that "<<" and ">>" carry.
std::optional<HopOperator> navigation_operator(const Token& token) {
  switch (token.kind) {
    case TokenKind::Slash:
      return on_axis(Axis::Child);
    case TokenKind::SlashSlash:
      return on_axis(Axis::Descendant);
    case TokenKind::Backslash:
      return on_axis(Axis::Parent);
    case TokenKind::BackslashBackslash:
      return on_axis(Axis::Ancestor);
    case TokenKind::Gt:
      return on_axis(Axis::NextSibling);
    case TokenKind::Lt:
      return on_axis(Axis::PrevSibling);
    case TokenKind::FollowingSiblings:
      return on_axis(Axis::FollowingSiblings, reach_of_mode(token.mode));
    case TokenKind::PrecedingSiblings:
      return on_axis(Axis::PrecedingSiblings, reach_of_mode(token.mode));
    case TokenKind::ArrowOut:
      return on_axis(Axis::EdgeOut);
    case TokenKind::ArrowIn:
      return on_axis(Axis::EdgeIn);
    case TokenKind::DashDash:
      return on_axis(Axis::EdgeBoth);
    default:
      return std::nullopt;
  }
}

bool all_ascii_digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// The group predicates and reach after a quantifier, around the one alternative given.
std::expected<Step, QueryError> quantified(Parser& parser, Quantifier quantifier, Step::Hop hop) {
  // «/a{1,3}» becomes a group with min 1, max 3 and one alternative holding one hop. Predicates
  // are read before the reach mark, so the mark has to come after the last "]". These belong to
  // the group; the hop keeps the predicates and reach it was given earlier.
  Step::Group group;
  group.min = quantifier.min;
  group.max = quantifier.max;
  auto predicates = KIV_TRY(parse_group_predicates(parser));
  group.predicates = std::move(predicates);
  group.reach = parse_reach(parser);
  group.alts.emplace_back();
  group.alts.back().emplace_back(std::move(hop));
  return group;
}

std::expected<Step, QueryError> parse_mark(Parser& parser, const std::string& text) {
  Step::Mark mark;
  // A lone "." skips this block and leaves the name unset. ".a1" is named "a1", while ".12" fails
  // because its name is digits throughout.
  if (text.size() > 1) {
    std::string name = text.substr(1);
    if (all_ascii_digits(name)) {
      return fail(
          "positions number themselves \u2014 a mark takes a word name ('.name') or none at all "
          "('.'); recall a position with '(N)'");
    }
    mark.name = std::move(name);
  }
  parser.advance();
  return mark;
}

// "::", the relation and "-->" or "<--" are current.
std::expected<Step, QueryError> parse_resolution(Parser& parser) {
  Step::Hop hop;
  // The caller has checked that a name and an arrow follow the "::", which is why peek(1) is
  // dereferenced without a null test.
  hop.property = parser.peek(1)->text;
  bool reverse = parser.peek_is(2, TokenKind::ReverseResolve);
  // scope_depth is above 0 inside any bracket predicate, however deeply the step is nested in it.
  if (reverse && parser.scope_depth > 0) {
    return fail(
        "reverse resolution '<--' is not allowed inside a predicate (it would scan the whole "
        "arbor per node); rewrite as a descending path or an incoming edge '<-'");
  }
  hop.axis = reverse ? Axis::ReverseResolve : Axis::Resolve;
  parser.advance(3);
  const Token* hint = parser.current();
  // The kind hint is optional and must be unquoted; a quoted name stays at the cursor for
  // parse_hop_tail.
  if (hint != nullptr && hint->kind == TokenKind::Name && !hint->quoted) {
    hop.hint = hint->text;
    parser.advance();
  }
  hop.matcher = NameMatcher::Any{};
  KIV_TRY_VOID(parse_hop_tail(parser, hop));
  return hop;
}

std::expected<Step, QueryError> parse_hop(Parser& parser, HopOperator op) {
  parser.advance();  // the operator
  // For these two axes the reach mark sits right after the operator and has to be taken before the
  // name test. The sibling operators bring theirs in the token, already copied into op.
  if (op.axis == Axis::Descendant || op.axis == Axis::Ancestor) op.reach = parse_reach(parser);

  Step::Hop hop;
  hop.axis = op.axis;
  hop.reach = op.reach;

  // A quantifier directly behind the operator, as in «/{2}», stands in place of a name test, so
  // the hop gets the Dot matcher. The axis is restricted in this form alone: «//a{1,3}» names its
  // target and takes the later branch.
  if (parser.at(TokenKind::Quant)) {
    if (!is_single_hop_axis(op.axis)) {
      return fail(
          "a quantifier attaches to a single-hop operator or a parenthesized "
          "group");
    }
    // With a Quant token current, parse_quantifier either fails or returns a value, so the
    // dereference below cannot meet an empty optional.
    auto quantifier = KIV_TRY(parse_quantifier(parser));
    hop.matcher = NameMatcher::Dot{};
    return quantified(parser, *quantifier, std::move(hop));
  }
  // The group reader receives the operator, reach included; the hop built so far is dropped.
  if (parser.at(TokenKind::LParen)) return parse_pattern_group(parser, op);

  auto matcher = KIV_TRY(parse_name_matcher(parser));
  hop.matcher = std::move(matcher);
  KIV_TRY_VOID(parse_hop_tail(parser, hop));
  // Checked after the hop tail, so predicates written before the quantifier belong to the hop and
  // those after it to the group.
  if (parser.at(TokenKind::Quant)) {
    auto quantifier = KIV_TRY(parse_quantifier(parser));
    return quantified(parser, *quantifier, std::move(hop));
  }
  return hop;
}

}  // namespace

std::expected<Step, QueryError> parse_step(Parser& parser) {
  const Token* token = parser.current();
  if (token == nullptr) return std::unexpected(missing_operator());
  // No operator precedes this group, which the empty optional tells the group reader.
  if (token->kind == TokenKind::LParen) return parse_pattern_group(parser, std::nullopt);
  if (token->kind == TokenKind::Name) {
    // "..", or a name starting with it, is not a mark. Inside a path-pattern group ".a" followed
    // by "(" is not one either, while at pattern depth 0 it is a mark and the "(" is left to the
    // caller. What is refused here ends in the missing-operator error.
    bool mark = !token->quoted && token->text.starts_with('.') &&
                !(token->text.size() > 1 && token->text[1] == '.') &&
                !(parser.pattern_depth > 0 && parser.peek_is(1, TokenKind::LParen));
    if (mark) return parse_mark(parser, token->text);
    return std::unexpected(missing_operator_before(token->text));
  }
  // Three tokens are needed to recognize a resolution hop, because "::" also starts a projection.
  // Without the arrow, "::" is no navigation operator and the step fails below.
  if (token->kind == TokenKind::ColonColon && parser.peek_is(1, TokenKind::Name) &&
      (parser.peek_is(2, TokenKind::Resolve) || parser.peek_is(2, TokenKind::ReverseResolve))) {
    return parse_resolution(parser);
  }
  if (std::optional<HopOperator> op = navigation_operator(*token)) return parse_hop(parser, *op);
  return std::unexpected(missing_operator());
}

}  // namespace druvo
