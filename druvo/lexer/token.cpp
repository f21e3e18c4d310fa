/*
 * Maps each token kind to its fixed debug name by using the kind's number as an index into a
 * table.
 */
#include "druvo/lexer/token.hpp"

#include <array>

namespace druvo {

namespace {

// The order must follow the numbers of TokenKind. A missing entry would still compile, shifting
// the later names and leaving the last one empty.
constexpr std::array<std::string_view, kTokenKindCount> kKindNames = {
    "Slash",
    "SlashSlash",
    "Backslash",
    "BackslashBackslash",
    "Gt",
    "FollowingSiblings",
    "Lt",
    "PrecedingSiblings",
    "Question",
    "QuestionEq",
    "Bang",
    "Caret",
    "Dollar",
    "ColonColon",
    "ColonColonColon",
    "SemiSemiSemi",
    "Pipe",
    "PipePipe",
    "LBracket",
    "RBracket",
    "LParen",
    "RParen",
    "Comma",
    "Eq",
    "Ne",
    "Le",
    "Ge",
    "Match",
    "NotMatch",
    "Contains",
    "ArrowOut",
    "ArrowIn",
    "DashDash",
    "At",
    "Percent",
    "Amp",
    "AmpAmp",
    "Colon",
    "Semi",
    "Correlate",
    "Resolve",
    "ReverseResolve",
    "Quant",
    "Regex",
    "Subst",
    "Name",
    "Interp",
    "Shell",
};

}  // namespace

// A number of 48 or more makes at() throw std::out_of_range rather than read past the table.
std::string_view token_kind_name(TokenKind kind) {
  return kKindNames.at(static_cast<std::size_t>(kind));
}

}  // namespace druvo
