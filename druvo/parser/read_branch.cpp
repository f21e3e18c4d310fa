/*
 * Reads one query branch by alternating a stop test with the reading of either a plain step or a
 * fragment reference, then takes an optional projection. A spliced fragment appends to the same
 * step list, and a projection it brings ends the branch at once.
 */
#include "druvo/parser/read_branch.hpp"

#include "druvo/lexer/token_classes.hpp"
#include "druvo/parser/parse_projection.hpp"
#include "druvo/parser/splice_fragment.hpp"
#include "druvo/parser/step_at_depth.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

bool ends_branch(const Parser& parser) {
  const Token* token = parser.current();
  if (druvo::ends_branch(token->kind)) return true;
  switch (token->kind) {
    case TokenKind::Dollar:
      // A "$" without a pipe after it, or one inside a path pattern, is left to the step reader.
      return parser.pattern_depth == 0 && parser.peek_is(1, TokenKind::Pipe);
    case TokenKind::ColonColon: {
      // "::rel-->" and "::rel<--" are resolution steps, not a projection.
      bool resolution =
          parser.peek_is(1, TokenKind::Name) &&
          (parser.peek_is(2, TokenKind::Resolve) || parser.peek_is(2, TokenKind::ReverseResolve));
      return !resolution;
    }
    default:
      return false;
  }
}

}  // namespace

std::expected<Branch, QueryError> read_branch(Parser& parser, Branch branch) {
  if (branch.projection) return branch;
  // The at_end test must come first, since ends_branch dereferences the current token.
  while (!parser.at_end() && !ends_branch(parser)) {
    if (parser.at(TokenKind::Amp)) {
      auto projection = KIV_TRY(splice_fragment_mid_path(parser, branch.steps, false));
      if (projection) {
        branch.projection = std::move(projection);
        return branch;
      }
      continue;
    }
    auto step = KIV_TRY(step_at_depth(parser));
    branch.steps.push_back(std::move(step));
  }
  auto projection = KIV_TRY(parse_projection(parser));
  branch.projection = std::move(projection);
  if (branch.steps.empty() && !branch.projection && branch.anchor.kind() == AnchorKind::None) {
    return fail("a query branch needs at least one step or a projection");
  }
  return branch;
}

}  // namespace druvo
