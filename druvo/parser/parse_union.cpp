#include "druvo/parser/parse_union.hpp"

#include "druvo/parser/anchor_lookahead.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/parser/parse_pipeline.hpp"
#include "druvo/parser/read_branch.hpp"
#include "druvo/parser/splice_fragment.hpp"
#include "druvo/syntax/value_mode.hpp"

namespace druvo {

namespace {

std::expected<void, QueryError> parse_expression_head(Parser& parser, Query& union_query) {
  parser.advance();  // "="
  auto expr = parse_additive(parser);
  if (!expr) return std::unexpected(std::move(expr.error()));
  Branch head;
  head.anchor = Anchor::Root{};
  union_query.branches.push_back(std::move(head));
  union_query.pipeline.emplace_back(Stage::Expr{std::move(*expr)});
  if (parser.at(TokenKind::PipePipe)) {
    return fail(
        "an expression head stands alone; it cannot join a union \u2014 pipe from it instead: "
        "'= expr | \u2026'");
  }
  return {};
}

}  // namespace

std::expected<void, QueryError> parse_union_alternative(Parser& parser, Query& union_query) {
  if (parser.push_depth == 0 && union_query.branches.empty() && parser.at(TokenKind::Eq)) {
    return parse_expression_head(parser, union_query);
  }
  if (parser.at(TokenKind::Amp)) return invoke_fragment_at_branch_head(parser, union_query);
  Branch branch;
  if (parser.at(TokenKind::Caret)) {
    parser.advance();
    branch.anchor = Anchor::Root{};
  } else if (std::optional<Anchor> anchor = take_anchor(parser)) {
    branch.anchor = std::move(*anchor);
  }
  auto read = read_branch(parser, std::move(branch));
  if (!read) return std::unexpected(std::move(read.error()));
  union_query.branches.push_back(std::move(*read));
  return {};
}

std::expected<Query, QueryError> parse_union(Parser& parser) {
  // A union recurses through push sub-queries without a nested level of its own ("| .a( ^ |
  // .b( ^ ..."), so it draws on the shared budget to keep that road bounded too.
  auto budget = parser.enter_budget();
  if (!budget) return std::unexpected(std::move(budget.error()));

  Query union_query;
  if (auto first = parse_union_alternative(parser, union_query); !first) {
    return std::unexpected(std::move(first.error()));
  }
  while (parser.at(TokenKind::PipePipe)) {
    if (!union_query.pipeline.empty() || !union_query.correlations.empty()) {
      return fail(
          "a fragment carrying a pipeline or a correlation must stand alone, not in a union");
    }
    parser.advance();
    if (auto next = parse_union_alternative(parser, union_query); !next) {
      return std::unexpected(std::move(next.error()));
    }
  }
  bool value_mode = value_mode_after(union_query.branches, union_query.pipeline);
  if (auto stages = parse_pipeline(parser, union_query.pipeline, value_mode); !stages) {
    return std::unexpected(std::move(stages.error()));
  }
  return union_query;
}

}  // namespace druvo
