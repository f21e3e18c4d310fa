#include "druvo/parser/parse_hop_tail.hpp"

#include "druvo/parser/parse_predicate.hpp"
#include "druvo/parser/parse_trait_selector.hpp"
#include "druvo/parser/trait_clauses.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

// One «<selector>» appended to the hop's clauses; false when "<" does not open a filter, with
// the cursor back at the "<".
std::expected<bool, QueryError> parse_trait_filter(Parser& parser, Step::Hop& hop) {
  ParserCheckpoint before = parser.checkpoint();
  parser.advance();  // "<"
  auto selector = KIV_TRY(parse_trait_selector(parser));
  if (!selector || !parser.at(TokenKind::Gt)) {
    parser.restore(before);
    return false;
  }
  parser.advance();  // ">"
  auto clauses = KIV_TRY(to_clauses(to_negation_normal_form(*selector)));
  for (TraitClause& clause : clauses) hop.traits.push_back(std::move(clause));
  return true;
}

}  // namespace

std::expected<void, QueryError> parse_hop_tail(Parser& parser, Step::Hop& hop) {
  while (parser.at(TokenKind::Lt)) {
    auto filtered = KIV_TRY(parse_trait_filter(parser, hop));
    if (!filtered) break;
  }
  while (parser.at(TokenKind::LBracket)) {
    auto predicate = KIV_TRY(parse_predicate(parser));
    hop.predicates.push_back(std::move(predicate));
  }
  // "$|" outside a path pattern is a map pipe and belongs to the caller.
  if (parser.at(TokenKind::Dollar) &&
      !(parser.pattern_depth == 0 && parser.peek_is(1, TokenKind::Pipe))) {
    parser.advance();
    hop.leaf = true;
  }
  return {};
}

}  // namespace druvo
