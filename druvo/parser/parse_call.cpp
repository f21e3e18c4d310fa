/*
 * Reads a call token by token: an unquoted name, then an optional parenthesized argument list.
 * Each argument is first tried as an offset range, which the lexer delivers as one name token, and
 * otherwise parsed as a value expression. Ranges are accepted under every name while the list is
 * read; the name is checked against them once the list is complete.
 */
#include "druvo/parser/parse_call.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "druvo/parser/parse_expression.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

// An empty side, or an optional sign and digits within the signed 64-bit range.
std::optional<std::optional<std::int64_t>> span_bound(std::string_view side) {
  // The outer optional tells whether the side is well formed, the inner one whether it sets a
  // bound. An empty side is therefore a valid open end, while "x" yields no result at all.
  if (side.empty()) return std::optional<std::int64_t>();
  std::string_view digits = side;
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty() || !is_all_digits(digits)) return std::nullopt;
  // std::from_chars takes a leading '-' but not a '+', so "+5" is converted as "5" and "-5" whole.
  std::string_view number = side.front() == '+' ? digits : side;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Digits beyond 64 bits, such as 9223372036854775808, end here, and the token then goes on to be
  // parsed as an expression.
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return std::optional<std::int64_t>(value);
}

std::optional<StageArg> span_argument(const Token& token) {
  if (token.kind != TokenKind::Name || token.quoted) return std::nullopt;
  std::string_view text = token.text;
  // The split is at the first "..": "3..-1" gives 3 and -1, ".." two open ends, and "1...5" is
  // refused because its right side is ".5".
  std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  auto from = span_bound(text.substr(0, dots));
  auto to = span_bound(text.substr(dots + 2));
  if (!from || !to) return std::nullopt;
  return StageArg::Span{*from, *to};
}

std::expected<StageArg, QueryError> parse_argument(Parser& parser) {
  if (const Token* token = parser.current()) {
    if (std::optional<StageArg> span = span_argument(*token)) {
      parser.advance();
      return std::move(*span);
    }
  }
  auto expr = KIV_TRY(parse_value_expr(parser));
  if (expr.kind() == ExprKind::Literal) {
    return StageArg::Literal{std::move(std::get<Expr::Literal>(expr.v).value)};
  }
  return StageArg::Expr{std::move(expr)};
}

}  // namespace

std::expected<Call, QueryError> parse_call(Parser& parser) {
  const Token* token = parser.current();
  if (token == nullptr || token->kind != TokenKind::Name || token->quoted) {
    return fail("expected a function name after '|'");
  }
  Call call;
  call.name = token->text;
  parser.advance();
  if (parser.at(TokenKind::LParen)) {
    parser.advance();
    if (parser.at(TokenKind::RParen)) {
      parser.advance();
    } else {
      while (true) {
        auto arg = KIV_TRY(parse_argument(parser));
        call.args.push_back(std::move(arg));
        // After a comma the loop demands another argument, so "f(a,)" fails.
        if (!parser.at(TokenKind::Comma)) break;
        parser.advance();
      }
      KIV_TRY_VOID(parser.expect(TokenKind::RParen, "')' to close function arguments"));
    }
  }
  if (call.name != "window") {
    for (const StageArg& arg : call.args) {
      if (arg.kind() == StageArgKind::Span) {
        return fail("'" + call.name + "' takes no range argument ('window(a..b)' does)");
      }
    }
  }
  return call;
}

}  // namespace druvo
