/*
 * Reads one "macro" definition, in the same order as a "def" but with a "!" flag, a rest parameter
 * and a single kind of body. The flag is read ahead of the parameters because it restricts their
 * names. The body is parsed as a union while the "$" parameters are set on the parser, and the
 * macro is stored in the same list as fragments once its ";" is found.
 */
#include <string>
#include <utility>

#include "druvo/parser/parse_definition.hpp"
#include "druvo/parser/parse_union.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

// `rest` stays empty when the list has no "@" parameter; its name is kept apart from the
// positional `params`.
struct MacroParams {
  std::vector<std::string> params;
  std::optional<std::string> rest;
};

std::unexpected<QueryError> bad_sigil() {
  return fail("expected '$name' or a trailing '@rest' parameter");
}

// Starts at "(" and ends after ")". An empty list "()" is refused, since each round begins by
// requiring a sigil.
std::expected<MacroParams, QueryError> parse_macro_params(Parser& parser, bool data_aware) {
  MacroParams out;
  parser.advance();  // "("
  while (true) {
    const Token* sigil = parser.current();
    if (sigil == nullptr || (sigil->kind != TokenKind::Dollar && sigil->kind != TokenKind::At)) {
      return bad_sigil();
    }
    // Noted before advancing, because the sigil decides where the name is stored and whether the
    // list may go on.
    bool is_rest = sigil->kind == TokenKind::At;
    parser.advance();
    const Token* name = parser.current();
    if (!is_unquoted_name(name)) {
      return fail("expected a parameter name after its sigil");
    }
    if (collides_with_scope_operand(name->text)) {
      return fail("parameter name '" + name->text + "' collides with a capsa-scope operand");
    }
    if (data_aware && name->text == "data") {
      return fail("a data-aware macro mounts the dataset as '/data'; pick another parameter name");
    }
    if (is_rest) {
      out.rest = name->text;
    } else {
      out.params.push_back(name->text);
    }
    parser.advance();
    // A comma is not consumed after a rest parameter, so in "($a, @r, $b)" the second comma meets
    // the check for ")" and fails. This keeps the rest last and unique.
    if (!is_rest && parser.at(TokenKind::Comma)) {
      parser.advance();
      continue;
    }
    KIV_TRY_VOID(parser.expect(TokenKind::RParen, "')' to close the parameter list"));
    return out;
  }
}

}  // namespace

std::expected<void, QueryError> parse_macro_def(Parser& parser) {
  parser.advance();  // "macro"
  if (auto amp = parser.expect(TokenKind::Amp, "'&' after 'macro'"); !amp) return amp;
  const Token* name_token = parser.current();
  if (!is_unquoted_name(name_token)) {
    return fail("expected a macro name after 'macro &'");
  }
  Fragment macro;
  macro.name = name_token->text;
  parser.advance();
  if (parser.at(TokenKind::Bang)) {
    parser.advance();
    macro.data_aware = true;
  }
  // Macros and fragments share one set of names, so a macro cannot reuse the name of an earlier
  // "def" either.
  if (lookup_fragment(parser.fragments, macro.name) != nullptr) {
    return fail("fragment '&" + macro.name + "' is already defined");
  }
  if (parser.at(TokenKind::LParen)) {
    auto params = KIV_TRY(parse_macro_params(parser, macro.data_aware));
    macro.params = std::move(params.params);
    macro.rest = std::move(params.rest);
  }
  if (auto colon = parser.expect(TokenKind::Colon, "':' between the macro name and its body");
      !colon) {
    return colon;
  }
  // Caught before the union parser runs, so that the message can show how to anchor such a body
  // with "^".
  if (parser.at(TokenKind::Pipe) || parser.at(TokenKind::At)) {
    return fail(
        "a macro body is a query over its expansion arbor; anchor a non-navigating body at the "
        "root: 'macro &" +
        macro.name + ": ^ | ...;'");
  }
  parser.params = macro.params;
  auto body = parse_union(parser);
  // Reset on success and failure alike, before the error return, so later definitions do not see
  // these names.
  parser.params.clear();
  if (!body) return std::unexpected(std::move(body.error()));
  macro.body = FragmentBody::Macro{std::move(*body)};
  if (auto end = parser.expect(TokenKind::Semi, "';' to end the definition"); !end) return end;
  // Added only now, so the macro's own body could not find it by name.
  parser.fragments.push_back(std::move(macro));
  return {};
}

}  // namespace druvo
