/*
 * Turns a "&" reference into a FragmentRef by reading the name, an optional "!" and an optional
 * argument list, in that order. The name is matched against the definitions read so far, which
 * also decides whether a final "*" or "+" belongs to it. An unknown name is not an error at this
 * point.
 */
#include "druvo/parser/parse_fragment_ref.hpp"

#include <string>
#include <utility>

#include "druvo/parser/parse_expression.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

void resolve_name(const Parser& parser, const std::string& text, FragmentRef& ref) {
  ref.name = text;
  // The emptiness test also protects back() and the substr length below, which need at least one
  // character.
  if (lookup_fragment(parser.fragments, text) != nullptr || text.empty()) return;
  char last = text.back();
  if (last != '*' && last != '+') return;
  std::string shortened = text.substr(0, text.size() - 1);
  if (lookup_fragment(parser.fragments, shortened) == nullptr) return;
  ref.name = std::move(shortened);
  // With only "item" defined, "item*" becomes name "item" with a repeat starting at 0, and "item+"
  // one starting at 1.
  ref.repeat = FragmentRepeat{last == '*' ? 0u : 1u, std::nullopt};
}

std::expected<void, QueryError> parse_arguments(Parser& parser, FragmentRef& ref) {
  parser.advance();  // "("
  if (parser.at(TokenKind::RParen)) {
    parser.advance();
    return {};
  }
  while (true) {
    auto argument = KIV_TRY(parse_value_expr(parser));
    ref.args.push_back(std::move(argument));
    if (parser.at(TokenKind::Comma)) {
      parser.advance();
      // A comma commits to another argument, so "&f(a,)" fails while "&f()" returned earlier with
      // none.
      continue;
    }
    return parser.expect(TokenKind::RParen, "')' to close fragment arguments");
  }
}

}  // namespace

std::expected<FragmentRef, QueryError> parse_fragment_ref(Parser& parser) {
  KIV_TRY_VOID(parser.expect(TokenKind::Amp, "'&'"));
  const Token* name = parser.current();
  if (name == nullptr || name->kind != TokenKind::Name || name->quoted) {
    return fail("expected a fragment name after '&'");
  }
  FragmentRef ref;
  resolve_name(parser, name->text, ref);
  parser.advance();
  if (parser.at(TokenKind::Bang)) {
    parser.advance();
    ref.bang = true;
  }
  if (parser.at(TokenKind::LParen)) {
    KIV_TRY_VOID(parse_arguments(parser, ref));
  }
  return ref;
}

}  // namespace druvo
