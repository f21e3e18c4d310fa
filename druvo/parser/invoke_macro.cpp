/*
 * Expands a macro reference to text, lexes that text and parses the tokens with a nested parser,
 * once for each kind of position. The four entry points share a path: lex_expansion pairs the text
 * with its tokens, expansion_parser builds the nested parser, and the parsed result is charged to
 * the budget before it is handed back. They differ in whether the text may open with a pipe, in
 * which depth counters the nested parser takes over, and in the grammar rule that reads it. The
 * invocation's arguments are moved into the expansion, so an Invocation can be expanded once.
 */
#include "druvo/parser/invoke_macro.hpp"

#include <iterator>
#include <string>
#include <utility>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/expand_macro.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parse_pipeline.hpp"
#include "druvo/parser/parse_query.hpp"
#include "druvo/parser/syntax_size.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

std::string amp(std::string_view name) {
  return "'&" + std::string(name) + "'";
}

QueryError in_expansion(std::string_view name, std::string_view text, const QueryError& inner) {
  // The inner error is flattened to its display text, so an error that crosses several expansions
  // gains one wrapper per level, with the outermost macro named first.
  std::string detail = display_query_error(inner);
  std::string message;
  message.reserve(name.size() + text.size() + detail.size() + 24);
  message += "in expansion of ";
  message += amp(name);
  message += " ('";
  message += text;
  message += "'): ";
  message += detail;
  return QueryError::parse(std::move(message));
}

// An expansion's text with its tokens, which the parser reading them borrows.
struct Expansion {
  std::string text;
  std::vector<Token> tokens;

  // False for an expansion without tokens, which therefore counts as a query fragment: it is
  // refused after a pipe and goes on to the parser at path positions.
  bool opens_with_pipe() const {
    return !tokens.empty() &&
           (tokens.front().kind == TokenKind::Pipe || tokens.front().kind == TokenKind::At);
  }
};

// Takes the expansion's result unopened, so that the callers need a single check. An error from
// expanding passes through unchanged, as there is no text to quote yet; a lexing error is wrapped
// with the text.
std::expected<Expansion, QueryError> lex_expansion(std::string_view name,
                                                   std::expected<std::string, QueryError> text) {
  if (!text) return std::unexpected(std::move(text.error()));
  auto tokens = tokenize(*text);
  if (!tokens) return std::unexpected(in_expansion(name, *text, tokens.error()));
  return Expansion{std::move(*text), std::move(*tokens)};
}

// The parser of an expansion: the definitions before the macro's own, no parameters, the
// invoking parser's dataset and budgets, its counters at 0.
Parser expansion_parser(const Parser& parser, std::string_view name, const Expansion& expansion) {
  // The nested parser borrows the tokens, so the Expansion has to outlive it; the callers keep it
  // in a local declared before the parser.
  return parser.nested(expansion.tokens, fragments_before(parser.fragments, name), {});
}

// The tree an expansion parsed to, with the tokens it was read from, is drawn from the splice
// budget: a macro whose expansion invokes earlier ones several times would otherwise double
// the query at each definition without copying anything a splice would measure.
template <class Tree>
std::expected<void, QueryError> charge_expansion(Parser& parser, std::string_view name,
                                                 const Expansion& expansion, const Tree& tree) {
  // The charge follows the parse because the tree's size is not known earlier. A tree of size 5
  // read from 7 tokens draws 12 units.
  if (auto charged = parser.charge_nodes(syntax_size(tree) + expansion.tokens.size()); !charged) {
    return std::unexpected(in_expansion(name, expansion.text, charged.error()));
  }
  return {};
}

// An empty list measures 0, which leaves just the tokens to be charged.
std::size_t stages_size(const std::vector<Stage>& stages) {
  std::size_t size = 0;
  for (const Stage& stage : stages) size += syntax_size(stage);
  return size;
}

std::expected<Query, QueryError> parse_expansion_query(Parser& parser, std::string_view name,
                                                       const Expansion& expansion,
                                                       bool keep_path_depths) {
  Parser inner = expansion_parser(parser, name, expansion);
  // The nested counters start at 0. At path position the expansion continues the surrounding path,
  // so the two depths are carried over, and this has to happen before parsing starts because the
  // parser reads under them.
  if (keep_path_depths) {
    inner.pattern_depth = parser.pattern_depth;
    inner.scope_depth = parser.scope_depth;
  }
  auto query = parse_top_level(inner);
  if (!query) return std::unexpected(in_expansion(name, expansion.text, query.error()));
  KIV_TRY_VOID(charge_expansion(parser, name, expansion, *query));
  return query;
}

const Fragment& definition_of(const Invocation& invocation) {
  return *invocation.definition;
}

}  // namespace

std::expected<Query, QueryError> expand_macro_at_branch_head(Parser& parser,
                                                             Invocation& invocation) {
  // A reference into the invocation's FragmentRef. It stays valid below because the arguments are
  // moved out of that struct and the name is not.
  const std::string& name = invocation.name();
  auto expansion =
      KIV_TRY(lex_expansion(name, expand_macro_branch_text(parser, name, definition_of(invocation),
                                                           std::move(invocation.ref.args))));
  // Tested before parsing, so the user is told where to invoke the macro and does not get a syntax
  // error about a leading pipe.
  if (expansion.opens_with_pipe()) {
    return std::unexpected(QueryError::parse("macro " + amp(name) +
                                             " expanded to a pipeline fragment ('" +
                                             expansion.text + "'); invoke it after a pipe"));
  }
  // The depths are not carried over here: the expansion is read as a whole query of its own, with
  // its counters at 0.
  return parse_expansion_query(parser, name, expansion, false);
}

std::expected<Query, QueryError> expand_macro_at_path(Parser& parser, Invocation& invocation) {
  const std::string& name = invocation.name();
  auto expansion =
      KIV_TRY(lex_expansion(name, expand_macro_branch_text(parser, name, definition_of(invocation),
                                                           std::move(invocation.ref.args))));
  if (expansion.opens_with_pipe()) {
    return std::unexpected(QueryError::parse(
        "macro " + amp(name) + " expanded to a pipeline fragment ('" + expansion.text +
        "'); at path position it must expand to navigation steps"));
  }
  return parse_expansion_query(parser, name, expansion, true);
}

std::expected<void, QueryError> expand_macro_in_pipe(Parser& parser, Invocation& invocation,
                                                     std::string_view pipe,
                                                     std::vector<Stage>& stages) {
  const std::string& name = invocation.name();
  auto expansion =
      KIV_TRY(lex_expansion(name, expand_macro_text(parser, name, definition_of(invocation),
                                                    std::move(invocation.ref.args))));
  // Besides rejecting query text, this guarantees at least one token, which the front() call below
  // relies on.
  if (!expansion.opens_with_pipe()) {
    return std::unexpected(QueryError::parse("macro " + amp(name) +
                                             " expanded to a query fragment ('" + expansion.text +
                                             "'); invoke it at path position"));
  }
  // An At token in front stands for the "@|" pipe. A macro that expands to "@| ..." but was
  // invoked after "|" is refused, since its stages would otherwise be appended under the wrong
  // kind of pipe.
  std::string_view own = expansion.tokens.front().kind == TokenKind::At ? "@|" : "|";
  if (own != pipe) {
    return std::unexpected(QueryError::parse(
        "macro " + amp(name) + " expanded to a '" + std::string(own) + "' pipeline ('" +
        expansion.text + "') but was invoked with '" + std::string(pipe) + "'"));
  }
  Parser inner = expansion_parser(parser, name, expansion);
  // Stages are collected in a local list and appended after the last check, so a parse error,
  // trailing text or an exhausted budget leaves the caller's list untouched.
  std::vector<Stage> read;
  if (auto parsed = parse_pipeline(inner, read, false); !parsed) {
    return std::unexpected(in_expansion(name, expansion.text, parsed.error()));
  }
  // The pipeline parser can succeed with tokens left over; without this test they would be dropped
  // silently.
  if (!inner.at_end()) {
    return std::unexpected(QueryError::parse("macro " + amp(name) +
                                             " expanded to text with trailing content ('" +
                                             expansion.text + "')"));
  }
  // Same charge as charge_expansion, written out because a list of stages is measured by
  // stages_size and not by a single syntax_size call.
  if (auto charged = parser.charge_nodes(stages_size(read) + expansion.tokens.size()); !charged) {
    return std::unexpected(in_expansion(name, expansion.text, charged.error()));
  }
  stages.insert(stages.end(), std::make_move_iterator(read.begin()),
                std::make_move_iterator(read.end()));
  return {};
}

std::expected<Expr, QueryError> expand_macro_operand(Parser& parser, Invocation& invocation) {
  const std::string& name = invocation.name();
  auto expansion =
      KIV_TRY(lex_expansion(name, expand_macro_branch_text(parser, name, definition_of(invocation),
                                                           std::move(invocation.ref.args))));
  Parser inner = expansion_parser(parser, name, expansion);
  // Scope depth alone is carried over, so that the operand is read at the nesting of scopes where
  // it stands; the pattern depth stays at 0.
  inner.scope_depth = parser.scope_depth;
  auto expr = parse_value_expr(inner);
  if (!expr) return std::unexpected(in_expansion(name, expansion.text, expr.error()));
  // One value expression has to use up the whole text: leftover tokens are an error, not a second
  // operand.
  if (!inner.at_end()) {
    return std::unexpected(QueryError::parse("macro " + amp(name) +
                                             " expanded to text with trailing content ('" +
                                             expansion.text + "')"));
  }
  KIV_TRY_VOID(charge_expansion(parser, name, expansion, *expr));
  return expr;
}

}  // namespace druvo
