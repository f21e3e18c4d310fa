#include "druvo/parser/parse_interpolation.hpp"

#include <string>
#include <utility>
#include <vector>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/parser/parse_expression.hpp"
#include "druvo/stdlib/function_registry.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

// Holes quoted longer than this are cut short. Every enclosing hole quotes the text of the
// holes inside it, so whole texts would make the message of a deep failure grow with the square
// of the query's length.
constexpr std::size_t kQuotedHoleLimit = 1024;

std::string_view quoted_hole(std::string_view hole) {
  if (hole.size() <= kQuotedHoleLimit) return hole;
  std::size_t cut = kQuotedHoleLimit;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(hole[cut]) & 0xC0) == 0x80) --cut;
  return hole.substr(0, cut);
}

QueryError in_hole(std::string_view hole, std::string_view detail) {
  std::string_view quoted = quoted_hole(hole);
  std::string message;
  message.reserve(quoted.size() + detail.size() + 16);
  message += "in '${";
  message += quoted;
  if (quoted.size() < hole.size()) message += "\u2026";
  message += "}': ";
  message += detail;
  return QueryError::parse(std::move(message));
}

}  // namespace

std::expected<Expr, QueryError> parse_hole(Parser& parser, std::string_view hole) {
  // A hole is a nested construct of its own: besides the levels its expression opens, it takes
  // one unit of the shared budget, which keeps the stack of holes inside holes small.
  auto budget = parser.enter_budget();
  if (!budget) return std::unexpected(in_hole(hole, display_query_error(budget.error())));
  auto tokens = tokenize(hole);
  if (!tokens) return std::unexpected(in_hole(hole, display_query_error(tokens.error())));
  Parser inner = parser.nested(*tokens, parser.fragments, parser.params);
  auto expr = parse_additive(inner);
  if (!expr) return std::unexpected(in_hole(hole, display_query_error(expr.error())));
  if (!inner.at_end())
    return std::unexpected(in_hole(hole, "an interpolation hole holds one value expression"));
  return expr;
}

std::expected<Expr, QueryError> build_interp(Parser& parser, std::span<const InterpPart> parts) {
  Expr::Interp interp;
  for (const InterpPart& part : parts) {
    if (part.kind == InterpPartKind::Text) {
      interp.segments.emplace_back(InterpSegment::Text{part.text});
      continue;
    }
    auto expr = KIV_TRY(parse_hole(parser, part.text));
    interp.segments.emplace_back(InterpSegment::Expr{std::move(expr)});
  }
  return interp;
}

std::expected<Stage, QueryError> shell_stage(Parser& parser, std::span<const InterpPart> parts) {
  Stage::Func sh;
  sh.name = "sh";
  sh.row = &function_row("sh");
  if (parts.size() == 1 && parts.front().kind == InterpPartKind::Text) {
    sh.args.emplace_back(StageArg::Literal{Value::text(parts.front().text)});
  } else {
    auto interp = KIV_TRY(build_interp(parser, parts));
    sh.args.emplace_back(StageArg::Expr{std::move(interp)});
  }
  return sh;
}

}  // namespace druvo
