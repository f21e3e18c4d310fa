/*
 * Builds a union by appending alternatives to one Query and then reading the pipeline that
 * follows. An alternative is an expression head, a spliced fragment or a branch with an optional
 * anchor. Since a splice may itself add stages or correlations to that Query, the loop checks for
 * them before it accepts another "||".
 */
#include "druvo/parser/parse_union.hpp"

#include "druvo/parser/anchor_lookahead.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parse_pipeline.hpp"
#include "druvo/parser/read_branch.hpp"
#include "druvo/parser/splice_fragment.hpp"
#include "druvo/syntax/value_mode.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

std::expected<void, QueryError> parse_expression_head(Parser& parser, Query& union_query) {
  parser.advance();  // "="
  auto expr = KIV_TRY(parse_additive(parser));
  // «= 1 + 2» is stored as a root branch whose first stage is the expression, so later stages
  // follow it as they would in any other pipeline.
  Branch head;
  head.anchor = Anchor::Root{};
  union_query.branches.push_back(std::move(head));
  union_query.pipeline.emplace_back(Stage::Expr{std::move(expr)});
  // Tested here because the stage just added would make the loop in parse_union answer with its
  // message about fragments.
  if (parser.at(TokenKind::PipePipe)) {
    return fail(
        "an expression head stands alone; it cannot join a union \u2014 pipe from it instead: "
        "'= expr | \u2026'");
  }
  return {};
}

}  // namespace

std::expected<void, QueryError> parse_union_alternative(Parser& parser, Query& union_query) {
  // Must come before the branch forms, which do not handle "=". The empty branch list marks the
  // first alternative, and push_depth keeps the head out of push sub-queries.
  if (parser.push_depth == 0 && union_query.branches.empty() && parser.at(TokenKind::Eq)) {
    return parse_expression_head(parser, union_query);
  }
  if (parser.at(TokenKind::Amp)) return invoke_fragment_at_branch_head(parser, union_query);
  Branch branch;
  // "^" and no anchor at all are different inputs: without either, the branch goes to read_branch
  // with its default anchor.
  if (parser.at(TokenKind::Caret)) {
    parser.advance();
    branch.anchor = Anchor::Root{};
  } else if (std::optional<Anchor> anchor = take_anchor(parser)) {
    branch.anchor = std::move(*anchor);
  }
  auto read = KIV_TRY(read_branch(parser, std::move(branch)));
  union_query.branches.push_back(std::move(read));
  return {};
}

std::expected<Query, QueryError> parse_union(Parser& parser) {
  // A union recurses through push sub-queries without a nested level of its own ("| .a( ^ |
  // .b( ^ ..."), so it draws on the shared budget to keep that road bounded too.
  auto budget = KIV_TRY(parser.enter_budget());

  Query union_query;
  KIV_TRY_VOID(parse_union_alternative(parser, union_query));
  while (parser.at(TokenKind::PipePipe)) {
    if (!union_query.pipeline.empty() || !union_query.correlations.empty()) {
      return fail(
          "a fragment carrying a pipeline or a correlation must stand alone, not in a union");
    }
    parser.advance();
    KIV_TRY_VOID(parse_union_alternative(parser, union_query));
  }
  // Computed after the last alternative, from the branches and any stages a fragment brought,
  // because parse_pipeline appends behind those stages and must start in the mode they leave.
  bool value_mode = value_mode_after(union_query.branches, union_query.pipeline);
  KIV_TRY_VOID(parse_pipeline(parser, union_query.pipeline, value_mode));
  return union_query;
}

}  // namespace druvo
