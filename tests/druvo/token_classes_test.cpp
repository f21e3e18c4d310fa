#include "druvo/lexer/token_classes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace druvo {
namespace {

using K = TokenKind;

struct ClassCase {
  std::string name;
  bool (*test)(TokenKind);
  std::vector<TokenKind> members;
  std::vector<TokenKind> others;
};

// Members and non-members picked from what each class means in the grammar, not copied from the
// table: the near misses (a sibling operator for a path hop, "[" for what walks on) are the
// kinds a slip in one row would move.
TEST(TokenClasses, KindsInAndOutOfEachClass) {
  const std::vector<ClassCase> cases = {
      {"hop operator",
       is_hop_operator,
       {K::Slash, K::BackslashBackslash, K::FollowingSiblings, K::Lt, K::DashDash},
       {K::ColonColon, K::LParen, K::Caret, K::Pipe, K::Eq}},
      {"projection",
       starts_projection,
       {K::ColonColon, K::ColonColonColon, K::SemiSemiSemi},
       {K::Colon, K::Semi, K::Slash, K::Resolve}},
      {"follows a mark",
       follows_mark,
       {K::SlashSlash, K::Backslash, K::ArrowIn, K::ColonColon, K::SemiSemiSemi},
       {K::Gt, K::PrecedingSiblings, K::LBracket, K::LParen, K::Name}},
      {"continues a splice",
       continues_splice,
       {K::Slash, K::Gt, K::Lt, K::LBracket, K::LParen, K::Amp, K::Quant, K::ColonColonColon},
       {K::FollowingSiblings, K::PrecedingSiblings, K::Pipe, K::Name, K::RParen}},
      {"walks on past a projection",
       walks_on,
       {K::Backslash, K::ArrowOut, K::LParen, K::Amp, K::ColonColon},
       {K::Gt, K::LBracket, K::Quant, K::Pipe, K::Dollar}},
      {"ends a branch",
       ends_branch,
       {K::Pipe, K::PipePipe, K::RParen, K::At, K::Semi, K::Correlate, K::SemiSemiSemi},
       {K::ColonColon, K::Dollar, K::RBracket, K::Comma, K::Slash}},
      {"comparison",
       is_comparison,
       {K::Eq, K::Ne, K::Lt, K::Ge, K::Match, K::Contains},
       {K::QuestionEq, K::Bang, K::FollowingSiblings, K::AmpAmp}},
      {"continues an operand path",
       continues_operand_path,
       {K::Slash, K::SlashSlash, K::LParen, K::ArrowOut, K::DashDash},
       {K::Backslash, K::BackslashBackslash, K::Gt, K::ColonColon, K::LBracket}},
  };
  for (const ClassCase& c : cases) {
    for (TokenKind kind : c.members) {
      EXPECT_TRUE(c.test(kind)) << c.name << ": " << token_kind_name(kind);
    }
    for (TokenKind kind : c.others) {
      EXPECT_FALSE(c.test(kind)) << c.name << ": " << token_kind_name(kind);
    }
  }
}

}  // namespace
}  // namespace druvo
