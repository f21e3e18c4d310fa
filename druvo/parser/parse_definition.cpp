/*
 * Reads one "def" from its keyword to the closing ";" and builds the fragment in a local object.
 * The optional parameter list is read first because its names must be in the parser while the body
 * is parsed. The first token of the body picks one of three body parsers. The finished fragment
 * joins the parser's list as the last step, after the ";" has been seen.
 */
#include "druvo/parser/parse_definition.hpp"

#include <string>
#include <utility>
#include <vector>

#include "druvo/parser/joined_expression.hpp"
#include "druvo/parser/parse_pipeline.hpp"
#include "druvo/parser/parse_predicate.hpp"
#include "druvo/parser/shared_checks.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

// Expects "(" as the current token and consumes through the matching ")". Every round needs a "$"
// and a name, so both "()" and a trailing comma as in "($a,)" are errors.
std::expected<std::vector<std::string>, QueryError> parse_parameter_list(Parser& parser) {
  std::vector<std::string> params;
  parser.advance();  // "("
  while (true) {
    KIV_TRY_VOID(parser.expect(TokenKind::Dollar, "'$' before a parameter name"));
    const Token* name = parser.current();
    if (!is_unquoted_name(name)) return fail("expected a parameter name after '$'");
    if (collides_with_scope_operand(name->text)) {
      return fail("parameter name '$" + name->text + "' collides with a capsa-scope operand");
    }
    params.push_back(name->text);
    parser.advance();
    if (parser.at(TokenKind::Comma)) {
      parser.advance();
      continue;
    }
    KIV_TRY_VOID(parser.expect(TokenKind::RParen, "')' to close the parameter list"));
    return params;
  }
}

std::expected<FragmentBody, QueryError> parse_predicate_body(Parser& parser) {
  FragmentBody::Predicates body;
  // parse_body comes here only with "[" current, so at least one predicate is read. The loop stops
  // at the first other token, which the caller requires to be ";".
  while (parser.at(TokenKind::LBracket)) {
    auto predicate = KIV_TRY(parse_predicate(parser));
    body.predicates.push_back(std::move(predicate));
  }
  return body;
}

std::expected<FragmentBody, QueryError> parse_pipeline_body(Parser& parser,
                                                            const std::string& name) {
  FragmentBody::Pipeline body;
  KIV_TRY_VOID(parse_pipeline(parser, body.stages, false));
  // The stage list starts out empty here, so finding it empty after a successful parse means the
  // body held no stage.
  if (body.stages.empty()) return fail("fragment '&" + name + "' has an empty body");
  return body;
}

// Recognizes a body such as ".push(...)" written without its pipe: an unquoted name with a leading
// dot directly followed by "(". It consumes nothing and serves only to give a more helpful error
// than the query parser would.
bool looks_like_stage(const Parser& parser) {
  const Token* token = parser.current();
  return is_unquoted_name(token) && token->text.starts_with('.') &&
         parser.peek_is(1, TokenKind::LParen);
}

std::expected<FragmentBody, QueryError> parse_body(Parser& parser, const std::string& name) {
  if (parser.at(TokenKind::LBracket)) return parse_predicate_body(parser);
  if (parser.at(TokenKind::Pipe) || parser.at(TokenKind::At)) {
    return parse_pipeline_body(parser, name);
  }
  if (looks_like_stage(parser)) {
    return fail("fragment '&" + name +
                "' body looks like a pipeline stage; a pipeline fragment starts "
                "with its pipe: 'def &" +
                name + ": | .push(...) ;'");
  }
  auto query = parse_joined_expression(parser);
  // The error is handled by hand instead of being propagated, because it has to be wrapped with
  // the fragment's name.
  if (!query) return std::unexpected(fragment_body_error(name, query.error()));
  return FragmentBody::Query{std::move(*query)};
}

}  // namespace

std::expected<void, QueryError> parse_fragment_def(Parser& parser) {
  parser.advance();  // "def"
  if (auto amp = parser.expect(TokenKind::Amp, "'&' after 'def'"); !amp) return amp;
  const Token* name_token = parser.current();
  if (!is_unquoted_name(name_token)) {
    return fail("expected a fragment name after 'def &'");
  }
  Fragment fragment;
  fragment.name = name_token->text;
  parser.advance();
  // The name is looked up before the body is read, and the new entry is added after it. A body
  // that refers to its own name therefore finds no entry, so a definition can build only on
  // earlier ones.
  if (lookup_fragment(parser.fragments, fragment.name) != nullptr) {
    return fail("fragment '&" + fragment.name + "' is already defined");
  }
  if (parser.at(TokenKind::LParen)) {
    auto params = KIV_TRY(parse_parameter_list(parser));
    fragment.params = std::move(params);
  }
  if (auto colon = parser.expect(TokenKind::Colon, "':' between the fragment name and its body");
      !colon) {
    return colon;
  }
  parser.params = fragment.params;
  auto body = parse_body(parser, fragment.name);
  // Cleared before the result is examined, so the parameter names do not outlive the body even
  // when it fails.
  parser.params.clear();
  if (!body) return std::unexpected(std::move(body.error()));
  fragment.body = std::move(*body);
  if (auto end = parser.expect(TokenKind::Semi, "';' to end the definition"); !end) return end;
  parser.fragments.push_back(std::move(fragment));
  return {};
}

}  // namespace druvo
