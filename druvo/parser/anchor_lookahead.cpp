/*
 * Decides by lookahead whether the tokens at the cursor form a mark anchor, and pairs the anchor
 * with the number of tokens it spans. match_anchor only peeks, so a failed match leaves the parser
 * where it was; take_anchor runs the same match and then advances by that number.
 */
#include "druvo/parser/anchor_lookahead.hpp"

#include <charconv>
#include <cstdint>

#include "druvo/lexer/token_classes.hpp"
#include "druvo/syntax/word_tests.hpp"

namespace druvo {

namespace {

const Token* unquoted_name(const Parser& parser, std::size_t ahead) {
  const Token* token = parser.peek(ahead);
  // Quoting a name rules it out, so a quoted "." or "2" in parentheses is not an anchor.
  if (token == nullptr || token->kind != TokenKind::Name || token->quoted) return nullptr;
  return token;
}

// What may follow "(name)" or "(N)" for it to be an anchor: a navigation operator that starts a
// path from the mark, or a projection of it.
bool follows_mark(const Token* token) {
  return token != nullptr && druvo::follows_mark(token->kind);
}

std::optional<std::uint64_t> positive_index(const std::string& digits) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Both "0" and a number too large for 64 bits give nullopt, while "007" gives 7.
  if (error != std::errc() || end != digits.data() + digits.size() || value == 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<AnchorMatch> match_anchor(const Parser& parser) {
  if (!parser.at(TokenKind::LParen)) return std::nullopt;
  if (parser.peek_is(1, TokenKind::At)) {
    if (parser.peek_is(2, TokenKind::RParen)) return AnchorMatch{Anchor::MarksAll{}, 3};
    const Token* name = unquoted_name(parser, 2);
    if (name != nullptr && is_word_name(name->text) && parser.peek_is(3, TokenKind::RParen)) {
      return AnchorMatch{Anchor::MarksName{name->text}, 4};
    }
    return std::nullopt;
  }
  const Token* name = unquoted_name(parser, 1);
  if (name == nullptr || !parser.peek_is(2, TokenKind::RParen)) return std::nullopt;
  // Tested before the follower, so "(.)" matches whatever comes next, even the end of the input.
  if (name->text == ".") return AnchorMatch{Anchor::MarkTop{}, 3};
  if (!follows_mark(parser.peek(3))) return std::nullopt;
  // An all-digit name is settled in this block: when positive_index refuses it, it is not tried
  // again as a word.
  if (!name->text.empty() && is_all_digits(name->text)) {
    if (std::optional<std::uint64_t> index = positive_index(name->text)) {
      return AnchorMatch{Anchor::MarkIndex{*index}, 3};
    }
    return std::nullopt;
  }
  if (is_word_name(name->text)) return AnchorMatch{Anchor::Mark{name->text}, 3};
  return std::nullopt;
}

std::optional<Anchor> take_anchor(Parser& parser) {
  std::optional<AnchorMatch> match = match_anchor(parser);
  if (!match) return std::nullopt;
  parser.advance(match->token_count);
  return std::move(match->anchor);
}

}  // namespace druvo
