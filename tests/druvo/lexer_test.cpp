#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "druvo/lexer/debug_token.hpp"
#include "druvo/lexer/query_error.hpp"
#include "druvo/lexer/tokenize.hpp"

namespace {

// The tokens' debug texts joined by single blanks, or the error's display text.
std::string lex(std::string_view input) {
  const auto tokens = druvo::tokenize(input);
  if (!tokens) return "error " + druvo::display_query_error(tokens.error());
  std::string out;
  for (const druvo::Token& token : *tokens) {
    if (!out.empty()) out += ' ';
    out += druvo::debug_token(token);
  }
  return out;
}

// Names are spelled out often; N(text) is an unquoted name after white space, G(text) a glued
// one, Q(text) a quoted one after white space.
std::string N(std::string_view text) {
  return "Name { text: \"" + std::string(text) + "\", quoted: false, glued: false }";
}
std::string G(std::string_view text) {
  return "Name { text: \"" + std::string(text) + "\", quoted: false, glued: true }";
}
std::string Q(std::string_view text) {
  return "Name { text: \"" + std::string(text) + "\", quoted: true, glued: false }";
}

struct LexCase {
  std::string_view input;
  std::string tokens;
};

const LexCase kTokenCases[] = {
    {"", ""},
    {" \t\r\n\v\f\u00a0\u3000", ""},
    // Every operator, longest form first.
    {R"(/ // \ \\)", R"(Slash SlashSlash Backslash BackslashBackslash)"},
    {"> >> >>? >>! >= < << <<? <<! <=",
     "Gt FollowingSiblings(' ') FollowingSiblings('?') FollowingSiblings('!') Ge Lt "
     "PrecedingSiblings(' ') PrecedingSiblings('?') PrecedingSiblings('!') Le"},
    {"? ?= ! != ^ $ % & && | || [ ] ( ) ,",
     "Question QuestionEq Bang Ne Caret Dollar Percent Amp AmpAmp Pipe PipePipe LBracket "
     "RBracket LParen RParen Comma"},
    {"= =~ !~ *= <=>", "Eq Match NotMatch Contains Correlate"},
    {": :: ::: :::: ;;; ;; ;",
     "Colon ColonColon ColonColonColon SemiSemiSemi SemiSemiSemi Semi Semi Semi"},
    {"-> <- -- --> ~> <-- <~ @",
     "ArrowOut ArrowIn DashDash Resolve Resolve ReverseResolve ReverseResolve At"},
    // "<-" and "<--" before a digit, and at the end of the input.
    {"<--3", "ArrowIn " + G("-3")},
    {"<-5", "Lt " + G("-5")},
    {"a <-x", N("a") + " ArrowIn " + G("x")},
    {"<-", "ArrowIn"},
    {"<--", "ReverseResolve"},
    // ":-" forms: an arrow, a resolution, or a colon before a negative number.
    {":-x", "ArrowOut " + G("x")},
    {":--x", "Resolve " + G("x")},
    {":-1", "Colon " + G("-1")},
    {"1:-1", N("1") + " Colon " + G("-1")},
    {":--1", "Colon DashDash " + G("1")},
    {":-", "ArrowOut"},
    {":--", "Resolve"},
    // The adapter-metadata marker "::;" needs a name right after it.
    {"::;x", "SemiSemiSemi " + G("x")},
    {"::;'q'", "SemiSemiSemi Name { text: \"q\", quoted: true, glued: true }"},
    {"::;_", "SemiSemiSemi " + G("_")},
    {"::; x", "ColonColon Semi " + N("x")},
    {"::;", "ColonColon Semi"},
    // Names: words, numbers, globs, and the stops before "--", "->", "*=" and ".(".
    {"a-b a->b a-->b",
     N("a-b") + " " + N("a") + " ArrowOut " + G("b") + " " + N("a") + " Resolve " + G("b")},
    {"-5 -x +1 .5 _x *.md s", N("-5") + " " + N("-x") + " " + N("+1") + " " + N(".5") + " " +
                                  N("_x") + " " + N("*.md") + " " + N("s")},
    {"a*=b", N("a") + " Contains " + G("b")},
    {"a.(b)", N("a") + " " + G(".") + " LParen " + G("b") + " RParen"},
    {"caf\u00e9 \u0663 \u2163x", N("caf\u00e9") + " " + N("\u0663") + " " + N("\u2163x")},
    {"a\u2003b", N("a") + " " + N("b")},
    // ":" inside a name only continues an ISO-8601 date-time.
    {"2024-03-01T12:30:00+02:00", N("2024-03-01T12:30:00+02:00")},
    {"2024-03-01T12:30:00.5Z", N("2024-03-01T12:30:00.5Z")},
    {"a:b", N("a") + " Colon " + G("b")},
    {"2024-03-01:12", N("2024-03-01") + " Colon " + G("12")},
    {"2024-03-01t12:30", N("2024-03-01t12") + " Colon " + G("30")},
    {"2024-03-01T12:x", N("2024-03-01T12") + " Colon " + G("x")},
    {"2024-03-01Tab:30", N("2024-03-01Tab") + " Colon " + G("30")},
    {"2024-03-01T:30", N("2024-03-01T:30")},
    // "@" starts a name only after a path separator, and then stops only before "--" and "->".
    {"/@id", "Slash " + G("@id")},
    {"// @x", "SlashSlash " + N("@x")},
    {R"(\@a*=1)", "Backslash " + G("@a*") + " Eq " + G("1")},
    {R"(\\@a.(b))", "BackslashBackslash " + G("@a.") + " LParen " + G("b") + " RParen"},
    {"/@a--b /@a->b",
     "Slash " + G("@a") + " DashDash " + G("b") + " Slash " + G("@a") + " ArrowOut " + G("b")},
    {"/@a:b", "Slash " + G("@a") + " Colon " + G("b")},
    {"/@(", "Slash At LParen"},
    {"a@b", N("a") + " At " + G("b")},
    {"@x", "At " + G("x")},
    // White space between tokens; the first token is never glued.
    {"(b", "LParen " + G("b")},
    {"( b", "LParen " + N("b")},
    {"a", N("a")},
    {"a'b'", N("a") + " Name { text: \"b\", quoted: true, glued: true }"},
    // Quantifiers.
    {"{3} {2,5} {2,} { 3 } {0 , 7 }",
     "Quant { min: 3, max: Some(3) } Quant { min: 2, max: Some(5) } Quant { min: 2, max: None } "
     "Quant { min: 3, max: Some(3) } Quant { min: 0, max: Some(7) }"},
    {"{18446744073709551615,}", "Quant { min: 18446744073709551615, max: None }"},
    // Regular expressions: "~(...)" anywhere, "/.../" right after "=~" or "!~".
    {"~(a(b)[)]c)", R"(Regex("a(b)[)]c"))"},
    {R"(~(\)[(]))", R"(Regex("\\)[(]"))"},
    {R"(x =~ /a\/b/i)", N("x") + R"( Match Regex("(?i)a/b"))"},
    {R"(x!~/\d+/msxg)", N("x") + R"( NotMatch Regex("(?msx)\\d+") )" + G("g")},
    {R"(x =~ /a\\/b/)", N("x") + R"( Match Regex("a\\/b"))"},
    {"x = /a/", N("x") + " Eq Slash " + G("a") + " Slash"},
    // Substitutions right after "|".
    {"| s/a/b/g", R"(Pipe Subst { pattern: "a", replacement: "b", mods: "g" })"},
    {R"(|s/a\/b/x\y/ 1)",
     R"(Pipe Subst { pattern: "a/b", replacement: "x\\y", mods: "" } )" + N("1")},
    {"s/a/b/g", N("s") + " Slash " + G("a") + " Slash " + G("b") + " Slash " + G("g")},
    {"|s", "Pipe " + G("s")},
    // Quoted names take everything up to the closing quote, backslashes included.
    {R"('a b\n' '')", R"(Name { text: "a b\\n", quoted: true, glued: false } )" + Q("")},
    // Double-quoted strings: escapes, a lone "$", holes.
    {R"("abc" "")", Q("abc") + " " + Q("")},
    {R"("q\"\$\\\`\n$x $")", R"(Name { text: "q\"$\\`\\n$x $", quoted: true, glued: false })"},
    {R"("\${x}")", Q("${x}")},
    {R"("a${x}b")", R"(Interp([Text("a"), Hole("x"), Text("b")]))"},
    {R"("${ x }")", R"(Interp([Hole(" x ")]))"},
    {R"("${ {a} }${'}'}")", R"(Interp([Hole(" {a} "), Hole("'}'")]))"},
    {R"("${"}")", R"(Interp([Hole("\"")]))"},
    // Backquoted strings are always shell tokens.
    {"`date`", R"(Shell([Text("date")]))"},
    {"``", "Shell([])"},
    {"`ls ${p}`", R"(Shell([Text("ls "), Hole("p")]))"},
    // Debug strings escape quotes, backslashes, controls and characters that do not print.
    {"'\t\r\n\"\\'", R"(Name { text: "\t\r\n\"\\", quoted: true, glued: false })"},
    {std::string_view("'\0\x01\x7f'", 5),
     R"(Name { text: "\0\u{1}\u{7f}", quoted: true, glued: false })"},
    {"'\u00a0\u0301\u200b\u2028\ue000\u0378 \u00e9\u4e2d'",
     R"(Name { text: "\u{a0}\u{301}\u{200b}\u{2028}\u{e000}\u{378} )"
     "\u00e9\u4e2d\", quoted: true, glued: false }"},
    {"'a\xC3'", "Name { text: \"a\ufffd\", quoted: true, glued: false }"},
};

TEST(Tokenize, ProducesTokens) {
  for (const LexCase& c : kTokenCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(lex(c.input), c.tokens);
  }
}

const LexCase kErrorCases[] = {
    {"a => b", "not yet supported: the pattern-search operator '=>' is not implemented yet"},
    {"#", "not yet supported: operator '#' is not implemented yet"},
    {"a }", "not yet supported: operator '}' is not implemented yet"},
    {"\u00a9", "not yet supported: operator '\u00a9' is not implemented yet"},
    {"\x01", "not yet supported: operator '\x01' is not implemented yet"},
    {"a\xFF", "not yet supported: operator '\ufffd' is not implemented yet"},
    {"~", "lex error: '~' must introduce a regex '~(...)' or a resolution '-->'"},
    {"~x", "lex error: '~' must introduce a regex '~(...)' or a resolution '-->'"},
    {"~(a(b)", "lex error: unterminated regex '~(\u2026'"},
    {R"(~(a\)", "lex error: unterminated regex '~(\u2026'"},
    {"~(a[)]", "lex error: unterminated regex '~(\u2026'"},
    {"x =~ /ab", "lex error: unterminated regex '/\u2026'"},
    {R"(x =~ /a\/)", "lex error: unterminated regex '/\u2026'"},
    {"| s/a/b", "lex error: unterminated substitution 's/pat/repl/'"},
    {"|s/a", "lex error: unterminated substitution 's/pat/repl/'"},
    {"{,3}", "lex error: malformed quantifier '{\u2026}': write {n}, {m,n}, or {m,}"},
    {"{a}", "lex error: malformed quantifier '{\u2026}': write {n}, {m,n}, or {m,}"},
    {"{2 3}", "lex error: malformed quantifier '{\u2026}': write {n}, {m,n}, or {m,}"},
    {"{2,3", "lex error: malformed quantifier '{\u2026}': write {n}, {m,n}, or {m,}"},
    {"{", "lex error: malformed quantifier '{\u2026}': write {n}, {m,n}, or {m,}"},
    {"{18446744073709551616}",
     "lex error: malformed quantifier '{\u2026}': write {n}, {m,n}, or {m,}"},
    {"{1,99999999999999999999}",
     "lex error: malformed quantifier '{\u2026}': write {n}, {m,n}, or {m,}"},
    {"'abc", "lex error: unterminated quoted name ('\u2026)"},
    {R"("abc)", "lex error: unterminated quoted name (\"\u2026)"},
    {R"("a\")", "lex error: unterminated quoted name (\"\u2026)"},
    {"`ls", "lex error: unterminated quoted name (\"\u2026)"},
    {R"("${x})", "lex error: unterminated quoted name (\"\u2026)"},
    {R"("${x)", "lex error: unterminated interpolation '${\u2026' (missing '}')"},
    {R"("${'}")", "lex error: unterminated interpolation '${\u2026' (missing '}')"},
    {R"("${{x}")", "lex error: unterminated interpolation '${\u2026' (missing '}')"},
    {R"("${}")", "lex error: empty interpolation '${}'"},
    {"`${ \t\u3000}`", "lex error: empty interpolation '${}'"},
    // The first failure wins.
    {"# ~", "not yet supported: operator '#' is not implemented yet"},
};

TEST(Tokenize, FailsWithExactMessages) {
  for (const LexCase& c : kErrorCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(lex(c.input), "error " + c.tokens);
  }
}

// Inputs of a megabyte: each must come back in one piece, in time linear in its length.
TEST(Tokenize, HandlesLongInputs) {
  std::string names;
  for (int i = 0; i < 200'000; ++i) names += "ab-c ";
  const auto tokens = druvo::tokenize(names);
  ASSERT_TRUE(tokens.has_value());
  EXPECT_EQ(tokens->size(), 200'000u);

  const std::string text(1'000'000, 'x');
  const auto quoted = druvo::tokenize("\"" + text + "\"");
  ASSERT_TRUE(quoted.has_value());
  ASSERT_EQ(quoted->size(), 1u);
  EXPECT_EQ(quoted->front().text, text);

  // A date-time name with many colons is checked once per byte, not once per colon.
  std::string date_time = "2024-03-01T1";
  for (int i = 0; i < 250'000; ++i) date_time += ":00";
  const auto one = druvo::tokenize(date_time);
  ASSERT_TRUE(one.has_value());
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(one->front().text, date_time);
}

}  // namespace
