#pragma once
// One lexical unit of query text. Tokens carry no source positions; errors name the offending
// construct in their message instead.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace druvo {

// The numbers are part of the language: the parser compares kinds, and their order is fixed.
enum class TokenKind : std::uint8_t {
  Slash = 0,
  SlashSlash = 1,
  Backslash = 2,
  BackslashBackslash = 3,
  Gt = 4,
  FollowingSiblings = 5,
  Lt = 6,
  PrecedingSiblings = 7,
  Question = 8,
  QuestionEq = 9,
  Bang = 10,
  Caret = 11,
  Dollar = 12,
  ColonColon = 13,
  ColonColonColon = 14,
  SemiSemiSemi = 15,
  Pipe = 16,
  PipePipe = 17,
  LBracket = 18,
  RBracket = 19,
  LParen = 20,
  RParen = 21,
  Comma = 22,
  Eq = 23,
  Ne = 24,
  Le = 25,
  Ge = 26,
  Match = 27,
  NotMatch = 28,
  Contains = 29,
  ArrowOut = 30,
  ArrowIn = 31,
  DashDash = 32,
  At = 33,
  Percent = 34,
  Amp = 35,
  AmpAmp = 36,
  Colon = 37,
  Semi = 38,
  Correlate = 39,
  Resolve = 40,
  ReverseResolve = 41,
  Quant = 42,
  Regex = 43,
  Subst = 44,
  Name = 45,
  Interp = 46,
  Shell = 47,
};

inline constexpr std::size_t kTokenKindCount = 48;

// The kind's name as debug texts write it: "Slash", "SemiSemiSemi", "Name".
std::string_view token_kind_name(TokenKind kind);

enum class InterpPartKind : std::uint8_t {
  Text = 0,
  Hole = 1,
};

// A piece of a double-quoted or backquoted string: a literal run with its escapes resolved, or
// the raw source between "${" and its matching "}", which the parser lexes later.
struct InterpPart {
  using enum InterpPartKind;

  InterpPartKind kind = Text;
  std::string text;

  static InterpPart make_text(std::string text) { return {Text, std::move(text)}; }
  static InterpPart make_hole(std::string text) { return {Hole, std::move(text)}; }

  bool operator==(const InterpPart&) const = default;
};

// A tagged union kept flat: `kind` says which payload fields are meaningful, the others keep
// their defaults, so equality compares kind and payload.
struct Token {
  using enum TokenKind;

  TokenKind kind = Slash;
  // FollowingSiblings, PrecedingSiblings: ' ', '?' or '!'.
  char mode = ' ';
  // Name: written in quotes; no white space before it (false for the first token).
  bool quoted = false;
  bool glued = false;
  // Quant: an absent maximum is unbounded.
  std::uint64_t min = 0;
  std::optional<std::uint64_t> max;
  // Name.
  std::string text;
  // Regex, Subst.
  std::string pattern;
  // Subst.
  std::string replacement;
  std::string mods;
  // Interp, Shell.
  std::vector<InterpPart> parts;

  static Token make(TokenKind kind) {
    Token token;
    token.kind = kind;
    return token;
  }
  static Token make_siblings(TokenKind kind, char mode) {
    Token token = make(kind);
    token.mode = mode;
    return token;
  }
  static Token make_quant(std::uint64_t min, std::optional<std::uint64_t> max) {
    Token token = make(Quant);
    token.min = min;
    token.max = max;
    return token;
  }
  static Token make_regex(std::string pattern) {
    Token token = make(Regex);
    token.pattern = std::move(pattern);
    return token;
  }
  static Token make_subst(std::string pattern, std::string replacement, std::string mods) {
    Token token = make(Subst);
    token.pattern = std::move(pattern);
    token.replacement = std::move(replacement);
    token.mods = std::move(mods);
    return token;
  }
  static Token make_name(std::string text, bool quoted, bool glued) {
    Token token = make(Name);
    token.text = std::move(text);
    token.quoted = quoted;
    token.glued = glued;
    return token;
  }
  static Token make_interp(std::vector<InterpPart> parts) {
    Token token = make(Interp);
    token.parts = std::move(parts);
    return token;
  }
  static Token make_shell(std::vector<InterpPart> parts) {
    Token token = make(Shell);
    token.parts = std::move(parts);
    return token;
  }

  bool is(TokenKind k) const { return kind == k; }

  bool operator==(const Token&) const = default;
};

}  // namespace druvo
