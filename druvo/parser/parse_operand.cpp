/*
 * Reads one operand of a value expression into an Expr, choosing the form from the current token
 * and, where that is not enough, from a short lookahead. parse_operand dispatches. Path forms
 * gather into a Branch through operand_path, which reads the steps and then an optional
 * projection, while the "$", "$$" and "@" forms have their own readers. The readers hand over to
 * each other through the parser's position, so each relies on its caller having checked the tokens
 * it starts from. Nothing here rewinds the parser after an error.
 */
#include "druvo/parser/parse_operand.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "druvo/lexer/debug_token.hpp"
#include "druvo/lexer/token_classes.hpp"
#include "druvo/parser/anchor_lookahead.hpp"
#include "druvo/parser/check_function_stage.hpp"
#include "druvo/parser/literal_value.hpp"
#include "druvo/parser/parse_call.hpp"
#include "druvo/parser/parse_interpolation.hpp"
#include "druvo/parser/parse_pattern_group.hpp"
#include "druvo/parser/parse_projection.hpp"
#include "druvo/parser/pipe_fragment.hpp"
#include "druvo/parser/step_at_depth.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

QueryError no_operand(const Parser& parser) {
  return QueryError::parse("expected a value or path in a predicate, found " +
                           debug_optional_token(parser.current()));
}

// Looks at three tokens, because "::rel" may open a resolution step or be a plain projection, and
// only the resolve token after the name tells which.
bool at_resolution(const Parser& parser) {
  return parser.at(TokenKind::ColonColon) && parser.peek_is(1, TokenKind::Name) &&
         (parser.peek_is(2, TokenKind::Resolve) || parser.peek_is(2, TokenKind::ReverseResolve));
}

// The call with token->kind picks the overload for a TokenKind, so this is no recursion. That
// overload judges by one token; at_resolution adds the case that needs more lookahead.
bool continues_operand_path(const Parser& parser) {
  const Token* token = parser.current();
  if (token == nullptr) return false;
  return continues_operand_path(token->kind) || at_resolution(parser);
}

bool is_projection_start(const Token* token) {
  return token != nullptr && starts_projection(token->kind);
}

// The caller's test decides which tokens extend the path, since the forms differ: joined_context
// takes "(" besides the slashes, outer_operand the slashes alone. Steps are appended in source
// order, and reading none is a success. After a failure the vector keeps the steps already read,
// so callers return the error and drop it.
template <class Continues>
std::expected<void, QueryError> read_steps(Parser& parser, std::vector<Step>& steps,
                                           Continues continues) {
  while (continues(parser)) {
    auto step = KIV_TRY(step_at_depth(parser));
    steps.push_back(std::move(step));
  }
  return {};
}

// The steps and projection of an operand path, after its anchor.
std::expected<Expr, QueryError> operand_path(Parser& parser, Branch branch) {
  KIV_TRY_VOID(read_steps(parser, branch.steps, continues_operand_path));
  auto projection = KIV_TRY(parse_projection(parser));
  branch.projection = std::move(projection);
  return Expr::Path{std::move(branch)};
}

// ASCII digits with an optional leading "+", within the unsigned 64-bit range.
std::optional<std::uint64_t> unsigned_number(std::string_view text) {
  // from_chars does not accept a leading "+", so one is dropped first: "+7" gives 7, while "+"
  // alone gives nothing.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !is_all_digits(text)) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits, such as 18446744073709551616, is reported through ec and gives
  // nothing, not a wrapped value.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An edge's projection, absent or a plain property.
std::expected<std::optional<Projection>, QueryError> edge_projection(Parser& parser,
                                                                     const char* message) {
  auto projection = parse_projection(parser);
  if (!projection) return projection;
  // A successful parse may still hold no projection, which is allowed, so the optional is tested
  // before its kind is read.
  if (*projection && (*projection)->kind() != ProjectionKind::Property) return fail(message);
  return projection;
}

std::expected<Expr, QueryError> joined_context(Parser& parser, std::string_view rest) {
  Expr::Context context;
  // The rest is what follows "*" in the same token: "$*2" arrives as "2" and sets index 2, while
  // "$*" arrives empty and leaves the index at the default of Context.
  if (!rest.empty()) {
    std::optional<std::uint64_t> index = unsigned_number(rest);
    if (!index) return fail("bad context index '$*" + std::string(rest) + "'");
    context.index = *index;
  }
  auto continues = [](const Parser& p) {
    return p.at(TokenKind::Slash) || p.at(TokenKind::SlashSlash) || p.at(TokenKind::LParen);
  };
  KIV_TRY_VOID(read_steps(parser, context.steps, continues));
  auto projection = KIV_TRY(parse_projection(parser));
  context.projection = std::move(projection);
  return context;
}

// A single "$" is current and the next token is not "$".
std::expected<Expr, QueryError> scope_operand(Parser& parser) {
  const Token* name = parser.peek(1);
  if (name == nullptr || name->kind != TokenKind::Name || name->quoted) {
    return fail("expected '*N', '.name', '_', '-', or 'ord' after '$' in an operand");
  }
  // A copy, because the view below reads it after the advance and a matching parameter moves it
  // into the result.
  std::string text = name->text;
  parser.advance(2);
  std::string_view view = text;
  // "$." recalls the current entry, "$.3" the entry with index 3 and "$.x" the one named x. The
  // number is tried before the name.
  if (view.starts_with('.')) {
    std::string_view rest = view.substr(1);
    if (rest.empty()) return Expr::Recall{RecallRef::Current{}};
    if (std::optional<std::uint64_t> index = unsigned_number(rest)) {
      return Expr::Recall{RecallRef::Index{*index}};
    }
    return Expr::Recall{RecallRef::Named{std::string(rest)}};
  }
  if (view.starts_with('*')) return joined_context(parser, view.substr(1));
  if (view == "_") return Expr::Topic{};
  if (view == "ord" || view == "ordinal") return Expr::Ordinal{};
  if (is_all_digits(view)) {
    std::uint64_t group = 0;
    auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), group);
    if (ec != std::errc() || end != view.data() + view.size()) {
      return fail("bad capture reference '$" + text + "'");
    }
    if (group == 0) return fail("capture references are 1-based ('$1')");
    return Expr::Capture{group};
  }
  if (view == "-") {
    auto projection =
        KIV_TRY(edge_projection(parser, "an edge carries plain properties only ($-::prop)"));
    return Expr::Edge{std::move(projection)};
  }
  // Parameters are tried last, so the fixed forms win: a parameter called "ord" or "_", or one
  // made of digits, is not reached through "$".
  for (const std::string& param : parser.params) {
    if (param == text) return Expr::Param{std::move(text)};
  }
  return fail("expected '*N', '.name', '_', '-', or 'ord' after '$' in an operand");
}

// A run of two or more "$" is current: the operand of an enclosing capsa's scope.
std::expected<Expr, QueryError> outer_operand(Parser& parser) {
  // Counts from the current token: "$$$_" gives 3, and the advance by 2 leaves the last "$"
  // current, which is where scope_operand expects to start.
  std::size_t run = 0;
  while (parser.peek_is(run, TokenKind::Dollar)) ++run;
  parser.advance(run - 1);  // to the last "$"
  Expr inner;
  const Token* after = parser.peek(1);
  bool path =
      after != nullptr && (after->kind == TokenKind::Slash ||
                           after->kind == TokenKind::SlashSlash || is_projection_start(after));
  // A step or projection directly after the last "$" is read here, because scope_operand insists
  // on a name in that place.
  if (path) {
    parser.advance();
    Branch branch;
    auto continues = [](const Parser& p) {
      return p.at(TokenKind::Slash) || p.at(TokenKind::SlashSlash);
    };
    KIV_TRY_VOID(read_steps(parser, branch.steps, continues));
    auto projection = KIV_TRY(parse_projection(parser));
    branch.projection = std::move(projection);
    inner = Expr::Path{std::move(branch)};
  } else {
    auto read = scope_operand(parser);
    if (!read) return read;
    inner = std::move(*read);
  }
  // scope_operand accepts more forms than may be taken from an outer scope, so the result is
  // filtered by kind after it is read. Edges and parameters end in the default case.
  switch (inner.kind()) {
    case ExprKind::Path:
    case ExprKind::Recall:
    case ExprKind::Topic:
    case ExprKind::Ordinal:
    case ExprKind::Capture:
      break;
    case ExprKind::Context:
      return fail("the context-history accessor '$$*' is reserved (unbuilt);" +
                  std::string(22, ' ') + "'$$' steps a capsa-scope operand out one level" +
                  std::string(22, ' ') + "($$.name, $$_, $$ord, $$::prop)");
    default:
      return fail("'$$' takes a capsa-scope operand ($$.name, $$_, $$ord, $$1, $$::prop)");
  }
  // The first "$" of the run adds no level of its own: "$$_" wraps the topic in one Outer and
  // "$$$_" in two.
  for (std::size_t level = 1; level < run; ++level) inner = Expr::Outer{std::move(inner)};
  return inner;
}

std::expected<Expr, QueryError> context_operand(Parser& parser) {
  const Token* name = parser.peek(1);
  bool one_char =
      name != nullptr && name->kind == TokenKind::Name && !name->quoted && name->text.size() == 1;
  // A missing, quoted or longer name becomes '\0', which matches none of the three characters and
  // so shares their error.
  char which = one_char ? name->text.front() : '\0';
  if (which != '*' && which != '.' && which != '-') {
    return fail(
        "expected '-' (arrived edges), '.' (register), or '*' (the context) after '@' in an "
        "operand");
  }
  parser.advance(2);
  // The register form reads no projection, unlike the other two; whatever follows is left to the
  // caller.
  if (which == '.') return Expr::Recall{RecallRef::Register{}};
  if (which == '*') {
    auto projection = KIV_TRY(parse_projection(parser));
    return Expr::Capsae{std::move(projection)};
  }
  auto projection =
      KIV_TRY(edge_projection(parser, "an edge carries plain properties only (@-::prop)"));
  return Expr::Edges{std::move(projection)};
}

// Uses the current token without a null test, so one must be present, as parse_operand makes sure.
// A word that opens with a digit stays a literal even before "(", so "2(" does not start a call.
bool at_call(const Parser& parser) {
  const Token* token = parser.current();
  return token->kind == TokenKind::Name && !token->quoted && parser.peek_is(1, TokenKind::LParen) &&
         is_word(token->text) && !(token->text.front() >= '0' && token->text.front() <= '9');
}

// «f(x, a)»: the first argument rides as the topic of the function stage f(a).
std::expected<Expr, QueryError> call_operand(Parser& parser) {
  auto call = KIV_TRY(parse_call(parser));
  // This refers into call, so it may be used only until call.name is moved into the stage below.
  const std::string& name = call.name;
  // Handled before the test for empty arguments, since this is the one call that has no topic.
  if (name == "now") {
    if (!call.args.empty()) return fail("now() takes no arguments (it is the invocation instant)");
    return Expr::Now{};
  }
  if (call.args.empty()) {
    return fail("a call operand needs a first argument to ride as the topic ('" + name +
                "(x)' is '(x | " + name + ")'); only now() is nullary");
  }
  // This refers to an element of call.args, so its content has to be moved out before the erase
  // below removes it.
  StageArg& first = call.args.front();
  Expr topic;
  switch (first.kind()) {
    case StageArgKind::Literal:
      topic = Expr::Literal{std::move(std::get<StageArg::Literal>(first.v).value)};
      break;
    case StageArgKind::Expr:
      topic = std::move(std::get<StageArg::Expr>(first.v).expr);
      break;
    case StageArgKind::Span:
      return fail("'" + name + "(...)' as an operand cannot ride a range as its topic");
  }
  call.args.erase(call.args.begin());
  // The check sees the arguments without the topic: for f(x, a) the topic is x and f is checked
  // with a alone, just as function_stage would check it after a pipe.
  auto row = KIV_TRY(check_function_stage(name, call.args));
  std::vector<Stage> stages;
  stages.emplace_back(Stage::Func{std::move(call.name), std::move(call.args), row});
  return Expr::Piped{std::move(topic), std::move(stages)};
}

}  // namespace

std::expected<Expr, QueryError> parse_operand(Parser& parser) {
  const Token* token = parser.current();
  if (token == nullptr) return std::unexpected(no_operand(parser));
  switch (token->kind) {
    case TokenKind::Slash:
    case TokenKind::SlashSlash:
    case TokenKind::ArrowOut:
    case TokenKind::ArrowIn:
    case TokenKind::DashDash:
      return operand_path(parser, Branch{});
    case TokenKind::ColonColon:
    case TokenKind::ColonColonColon:
    case TokenKind::SemiSemiSemi:
      // "::rel-->" starts a path; any other projection stands alone.
      return operand_path(parser, Branch{});
    case TokenKind::Caret: {
      parser.advance();
      Branch branch;
      branch.anchor = Anchor::Root{};
      auto path = operand_path(parser, std::move(branch));
      if (!path) return path;
      const Branch& read = std::get<Expr::Path>(path->v).branch;
      // operand_path accepts a branch with neither steps nor projection, so a lone "^" has to be
      // refused here.
      if (read.steps.empty() && !read.projection) {
        return fail("'^' in operand position starts a root-anchored path;" + std::string(26, ' ') +
                    "follow it with steps or a projection");
      }
      return path;
    }
    case TokenKind::LParen: {
      // After "(" only an anchor is accepted here. A path-pattern group comes in through
      // parse_pattern_operand instead.
      std::optional<Anchor> anchor = take_anchor(parser);
      if (!anchor) return std::unexpected(no_operand(parser));
      Branch branch;
      branch.anchor = std::move(*anchor);
      return operand_path(parser, std::move(branch));
    }
    case TokenKind::Dollar:
      // The run is tested first, because scope_operand wants a name right after a single "$".
      if (parser.peek_is(1, TokenKind::Dollar)) return outer_operand(parser);
      return scope_operand(parser);
    case TokenKind::At:
      return context_operand(parser);
    case TokenKind::Amp:
      return parse_fragment_operand(parser);
    case TokenKind::Regex: {
      // The pattern becomes plain text and is not compiled here, so a malformed one is not
      // reported at this point.
      Expr literal = Expr::Literal{Value::text(token->pattern)};
      parser.advance();
      return literal;
    }
    case TokenKind::Interp: {
      // A reference into the token, used after the advance, so the token must outlive the call to
      // build_interp.
      const std::vector<InterpPart>& parts = token->parts;
      parser.advance();
      return build_interp(parser, parts);
    }
    case TokenKind::Name: {
      // The call test has to come before the literal, or the "f" of "f(x)" would be taken as text
      // and the "(" left behind.
      if (at_call(parser)) return call_operand(parser);
      Expr literal = Expr::Literal{literal_value(*token)};
      parser.advance();
      return literal;
    }
    default:
      return std::unexpected(no_operand(parser));
  }
}

// No operator stands before the group, so it is read in the strict form. It becomes the first step
// of a branch with the default anchor, and more steps and a projection may follow.
std::expected<Expr, QueryError> parse_pattern_operand(Parser& parser) {
  auto group = KIV_TRY(parse_pattern_group(parser, std::nullopt));
  Branch branch;
  branch.steps.push_back(std::move(group));
  return operand_path(parser, std::move(branch));
}

}  // namespace druvo
