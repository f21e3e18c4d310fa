#include "druvo/parser/read_branch.hpp"

#include "druvo/lexer/token_classes.hpp"
#include "druvo/parser/parse_projection.hpp"
#include "druvo/parser/splice_fragment.hpp"
#include "druvo/parser/step_at_depth.hpp"

namespace druvo {

namespace {

bool ends_branch(const Parser& parser) {
  const Token* token = parser.current();
  if (druvo::ends_branch(token->kind)) return true;
  switch (token->kind) {
    case TokenKind::Dollar:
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
  while (!parser.at_end() && !ends_branch(parser)) {
    if (parser.at(TokenKind::Amp)) {
      auto projection = splice_fragment_mid_path(parser, branch.steps, false);
      if (!projection) return std::unexpected(std::move(projection.error()));
      if (*projection) {
        branch.projection = std::move(*projection);
        return branch;
      }
      continue;
    }
    auto step = step_at_depth(parser);
    if (!step) return std::unexpected(std::move(step.error()));
    branch.steps.push_back(std::move(*step));
  }
  auto projection = parse_projection(parser);
  if (!projection) return std::unexpected(std::move(projection.error()));
  branch.projection = std::move(*projection);
  if (branch.steps.empty() && !branch.projection && branch.anchor.kind() == AnchorKind::None) {
    return fail("a query branch needs at least one step or a projection");
  }
  return branch;
}

}  // namespace druvo
