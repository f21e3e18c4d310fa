#pragma once
// The classes of token kinds the parser decides on by looking at one token: what may follow a
// mark, what continues a path, what ends a branch. Each class is one flag, and the table below
// gives every kind its flags in one row, so a class is read off one place rather than off
// switches spread over the parser.

#include <array>
#include <cstddef>
#include <cstdint>

#include "druvo/lexer/token.hpp"

namespace druvo {

namespace token_class {

// A navigation operator: a hop of any axis.
inline constexpr std::uint16_t kHopOperator = 1U << 0;
// A projection: "::", ":::", ";;;".
inline constexpr std::uint16_t kProjection = 1U << 1;
// After "(name)" or "(N)": a path starting from the mark, or a projection of it, which makes
// the parentheses an anchor.
inline constexpr std::uint16_t kFollowsMark = 1U << 2;
// After a union spliced at a branch head: navigation or a refinement that continues its walk.
inline constexpr std::uint16_t kContinuesSplice = 1U << 3;
// After a splice that ends in a projection: what would walk on past it.
inline constexpr std::uint16_t kWalksOn = 1U << 4;
// Ends the steps of a branch wherever it stands.
inline constexpr std::uint16_t kEndsBranch = 1U << 5;
// A comparison operator of a condition.
inline constexpr std::uint16_t kComparison = 1U << 6;
// Continues the path of an operand in a predicate (a resolution step aside).
inline constexpr std::uint16_t kContinuesOperandPath = 1U << 7;

struct TokenClassRow {
  TokenKind kind;
  std::uint16_t classes;
};

// A hop down, up or along a link (not to a sibling): it starts a path from a mark and walks on
// past a splice.
inline constexpr std::uint16_t kPathHop = kHopOperator | kFollowsMark | kContinuesSplice | kWalksOn;

// One row per kind, in the order of the kinds.
inline constexpr std::array<TokenClassRow, kTokenKindCount> kRows{{
    {TokenKind::Slash, kPathHop | kContinuesOperandPath},
    {TokenKind::SlashSlash, kPathHop | kContinuesOperandPath},
    {TokenKind::Backslash, kPathHop},
    {TokenKind::BackslashBackslash, kPathHop},
    {TokenKind::Gt, kHopOperator | kContinuesSplice | kComparison},
    {TokenKind::FollowingSiblings, kHopOperator},
    {TokenKind::Lt, kHopOperator | kContinuesSplice | kComparison},
    {TokenKind::PrecedingSiblings, kHopOperator},
    {TokenKind::Question, 0},
    {TokenKind::QuestionEq, 0},
    {TokenKind::Bang, 0},
    {TokenKind::Caret, 0},
    {TokenKind::Dollar, 0},
    {TokenKind::ColonColon, kProjection | kFollowsMark | kContinuesSplice | kWalksOn},
    {TokenKind::ColonColonColon,
     kProjection | kFollowsMark | kContinuesSplice | kWalksOn | kEndsBranch},
    {TokenKind::SemiSemiSemi,
     kProjection | kFollowsMark | kContinuesSplice | kWalksOn | kEndsBranch},
    {TokenKind::Pipe, kEndsBranch},
    {TokenKind::PipePipe, kEndsBranch},
    {TokenKind::LBracket, kContinuesSplice},
    {TokenKind::RBracket, 0},
    {TokenKind::LParen, kContinuesSplice | kWalksOn | kContinuesOperandPath},
    {TokenKind::RParen, kEndsBranch},
    {TokenKind::Comma, 0},
    {TokenKind::Eq, kComparison},
    {TokenKind::Ne, kComparison},
    {TokenKind::Le, kComparison},
    {TokenKind::Ge, kComparison},
    {TokenKind::Match, kComparison},
    {TokenKind::NotMatch, kComparison},
    {TokenKind::Contains, kComparison},
    {TokenKind::ArrowOut, kPathHop | kContinuesOperandPath},
    {TokenKind::ArrowIn, kPathHop | kContinuesOperandPath},
    {TokenKind::DashDash, kPathHop | kContinuesOperandPath},
    {TokenKind::At, kEndsBranch},
    {TokenKind::Percent, 0},
    {TokenKind::Amp, kContinuesSplice | kWalksOn},
    {TokenKind::AmpAmp, 0},
    {TokenKind::Colon, 0},
    {TokenKind::Semi, kEndsBranch},
    {TokenKind::Correlate, kEndsBranch},
    {TokenKind::Resolve, 0},
    {TokenKind::ReverseResolve, 0},
    {TokenKind::Quant, kContinuesSplice},
    {TokenKind::Regex, 0},
    {TokenKind::Subst, 0},
    {TokenKind::Name, 0},
    {TokenKind::Interp, 0},
    {TokenKind::Shell, 0},
}};

constexpr bool rows_in_kind_order() {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (static_cast<std::size_t>(kRows[i].kind) != i) return false;
  }
  return true;
}
static_assert(rows_in_kind_order(), "one row per token kind, in the order of the kinds");

constexpr bool has(TokenKind kind, std::uint16_t flag) {
  return (kRows[static_cast<std::size_t>(kind)].classes & flag) != 0;
}

}  // namespace token_class

constexpr bool is_hop_operator(TokenKind kind) {
  return token_class::has(kind, token_class::kHopOperator);
}
constexpr bool starts_projection(TokenKind kind) {
  return token_class::has(kind, token_class::kProjection);
}
constexpr bool follows_mark(TokenKind kind) {
  return token_class::has(kind, token_class::kFollowsMark);
}
constexpr bool continues_splice(TokenKind kind) {
  return token_class::has(kind, token_class::kContinuesSplice);
}
constexpr bool walks_on(TokenKind kind) {
  return token_class::has(kind, token_class::kWalksOn);
}
constexpr bool ends_branch(TokenKind kind) {
  return token_class::has(kind, token_class::kEndsBranch);
}
constexpr bool is_comparison(TokenKind kind) {
  return token_class::has(kind, token_class::kComparison);
}
constexpr bool continues_operand_path(TokenKind kind) {
  return token_class::has(kind, token_class::kContinuesOperandPath);
}

}  // namespace druvo
