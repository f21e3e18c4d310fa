/*
 * Turns query text into a flat list of tokens in one pass from left to right. The text is first
 * decoded to code points; the main loop skips white space and hands every other character to a
 * dispatcher, which picks a rule by that character, a few characters of lookahead and sometimes
 * the previous token. Each rule either emits a token, which also moves the position, or returns an
 * error, which ends the run and drops the tokens made so far. The white-space flag links the loop
 * to the names, which record whether they touch what stands before them.
 */
#include "druvo/lexer/tokenize.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "druvo/lexer/character_classes.hpp"
#include "druvo/lexer/split_interpolation.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {

namespace {

using platform::unicode::append_utf8;

// Stands for "past the end of the input" in lookahead; no scalar value has it.
constexpr char32_t kEnd = 0xFFFFFFFF;

bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool is_regex_flag(char32_t c) {
  return c == U'i' || c == U'm' || c == U's' || c == U'x';
}

// After one of these tokens an "@" may begin a name instead of being a token of its own.
bool is_path_separator(TokenKind kind) {
  return kind == Token::Slash || kind == Token::SlashSlash || kind == Token::Backslash ||
         kind == Token::BackslashBackslash;
}

// Tells whether a ":" inside a name continues an ISO-8601 date-time such as
// 2024-03-01T12:30:00+02:00. The bytes after the date are checked once each, however many colons
// the name holds.
class DateTimeColon {
 public:
  // Expects the same name on each call, only longer, because the bytes already checked are not
  // looked at again. For "2024-03-01T12:30" the name at the colon is "2024-03-01T12"; the date
  // fits, "12" passes and "3" is a digit, so the colon joins the name. In "a:1" the name is too
  // short and ends at the colon.
  bool continues(const std::string& name, char32_t after_colon) {
    if (name.size() < kDateBytes || !has_date_prefix(name)) return false;
    for (; checked_ < name.size(); ++checked_) {
      if (!is_time_byte(name[checked_])) tail_ok_ = false;
    }
    return tail_ok_ && is_ascii_digit(after_colon);
  }

 private:
  static constexpr std::size_t kDateBytes = 11;  // "YYYY-MM-DDT"

  static bool digit(char c) { return c >= '0' && c <= '9'; }
  static bool has_date_prefix(const std::string& name) {
    static constexpr char kShape[] = "DDDD-DD-DDT";
    for (std::size_t i = 0; i < kDateBytes; ++i) {
      // "D" in the shape stands for any digit, and the other characters must match exactly.
      if (kShape[i] == 'D' ? !digit(name[i]) : name[i] != kShape[i]) return false;
    }
    return true;
  }
  static bool is_time_byte(char c) {
    return digit(c) || c == '+' || c == '-' || c == '.' || c == ':' || c == 'Z';
  }

  // Starts just behind the date prefix, which has its own check.
  std::size_t checked_ = kDateBytes;
  // Once false it stays false, since a wrong byte remains in the name for good.
  bool tail_ok_ = true;
};

// Holds the state of a single run: the decoded text, the position in it and the tokens so far. The
// rules look ahead freely, but the position moves only in emit and in the white-space branch of
// run.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : chars_(platform::unicode::decode_utf8_lossy(text)) {}

  std::expected<std::vector<Token>, QueryError> run() {
    while (pos_ < chars_.size()) {
      const char32_t c = chars_[pos_];
      if (is_query_white_space(c)) {
        space_before_ = true;
        ++pos_;
        continue;
      }
      // An empty result means success. The rule has then moved the position by at least one
      // character, without which this loop would not end.
      if (auto failed = lex_one(c)) return std::unexpected(std::move(*failed));
    }
    // Moves the list out, so a lexer is good for one run.
    return std::move(tokens_);
  }

 private:
  using Failure = std::optional<QueryError>;

  // Beyond the input this gives a value equal to no character, so the rules can compare without
  // checking bounds.
  char32_t peek(std::size_t ahead) const {
    const std::size_t at = pos_ + ahead;
    return at < chars_.size() ? chars_[at] : kEnd;
  }

  // The pointer lasts only until the next token is added, as the vector may then reallocate.
  const Token* previous() const { return tokens_.empty() ? nullptr : &tokens_.back(); }
  bool previous_is(TokenKind kind) const { return previous() && previous()->kind == kind; }

  // Every token clears the white-space flag; only names record it.
  Failure emit(Token token, std::size_t consumed) {
    tokens_.push_back(std::move(token));
    pos_ += consumed;
    space_before_ = false;
    return std::nullopt;
  }
  Failure emit(TokenKind kind, std::size_t consumed) { return emit(Token::make(kind), consumed); }
  // A name ending just before `end`.
  Failure emit_name(std::string text, bool quoted, std::size_t end) {
    // Must be read before emit, which clears the flag. In "/a" the name is glued to the slash, in
    // "/ a" it is not.
    const bool glued = !space_before_;
    return emit(Token::make_name(std::move(text), quoted, glued), end - pos_);
  }

  // The mode of ">>" and "<<": the "?" or "!" right after them.
  Failure emit_siblings(TokenKind kind) {
    // The position is still on the first of the two operator characters, so the mode is two ahead.
    const char32_t mode = peek(2);
    if (mode == U'?' || mode == U'!') {
      return emit(Token::make_siblings(kind, static_cast<char>(mode)), 3);
    }
    return emit(Token::make_siblings(kind, ' '), 2);
  }

  Failure lex_one(char32_t c) {
    // Within each case the longer operators are tested first, since a shorter one would otherwise
    // take their first characters.
    switch (c) {
      case U'!':
        if (peek(1) == U'=') return emit(Token::Ne, 2);
        if (peek(1) == U'~') return emit(Token::NotMatch, 2);
        return emit(Token::Bang, 1);
      case U'=':
        if (peek(1) == U'~') return emit(Token::Match, 2);
        if (peek(1) == U'>') {
          return QueryError::unsupported("the pattern-search operator '=>' is not implemented yet");
        }
        return emit(Token::Eq, 1);
      case U'<':
        return lex_less();
      case U'>':
        if (peek(1) == U'=') return emit(Token::Ge, 2);
        if (peek(1) == U'>') return emit_siblings(Token::FollowingSiblings);
        return emit(Token::Gt, 1);
      case U'-':
        // "-->" has to come before "--", or it would be split into DashDash and Gt.
        if (peek(1) == U'-' && peek(2) == U'>') return emit(Token::Resolve, 3);
        if (peek(1) == U'-') return emit(Token::DashDash, 2);
        if (peek(1) == U'>') return emit(Token::ArrowOut, 2);
        return lex_name(false);
      case U':':
        return lex_colon();
      case U';':
        if (peek(1) == U';' && peek(2) == U';') return emit(Token::SemiSemiSemi, 3);
        return emit(Token::Semi, 1);
      case U'|':
        if (peek(1) == U'|') return emit(Token::PipePipe, 2);
        return emit(Token::Pipe, 1);
      case U'&':
        if (peek(1) == U'&') return emit(Token::AmpAmp, 2);
        return emit(Token::Amp, 1);
      case U'?':
        if (peek(1) == U'=') return emit(Token::QuestionEq, 2);
        return emit(Token::Question, 1);
      case U'*':
        if (peek(1) == U'=') return emit(Token::Contains, 2);
        return lex_name(false);
      case U'\\':
        if (peek(1) == U'\\') return emit(Token::BackslashBackslash, 2);
        return emit(Token::Backslash, 1);
      case U'/':
        // Depends on the previous token and not on the previous character, so "=~ /a/" works with
        // white space. It comes before the "//" test, so "=~ //" is an empty regex and not a
        // SlashSlash.
        if (previous_is(Token::Match) || previous_is(Token::NotMatch)) return lex_slash_regex();
        if (peek(1) == U'/') return emit(Token::SlashSlash, 2);
        return emit(Token::Slash, 1);
      case U'~':
        if (peek(1) == U'(') return lex_bracket_regex();
        if (peek(1) == U'>') return emit(Token::Resolve, 2);
        return QueryError::lex("'~' must introduce a regex '~(...)' or a resolution '-->'");
      case U's':
        // Anywhere but after a pipe, "s/" is the name "s" followed by a Slash.
        if (peek(1) == U'/' && previous_is(Token::Pipe)) return lex_substitution();
        return lex_name(false);
      case U'@':
        // "/@id" gives a Slash and the name "@id". With no path separator before it, or no name
        // character after it, the sign becomes an At token.
        if (previous() && is_path_separator(previous()->kind) && is_name_char(peek(1))) {
          return lex_name(true);
        }
        return emit(Token::At, 1);
      case U'$':
        return emit(Token::Dollar, 1);
      case U'%':
        return emit(Token::Percent, 1);
      case U'^':
        return emit(Token::Caret, 1);
      case U'(':
        return emit(Token::LParen, 1);
      case U')':
        return emit(Token::RParen, 1);
      case U'[':
        return emit(Token::LBracket, 1);
      case U']':
        return emit(Token::RBracket, 1);
      case U',':
        return emit(Token::Comma, 1);
      case U'"':
        return lex_double_quoted();
      case U'`':
        return lex_backquoted();
      case U'\'':
        return lex_single_quoted();
      case U'{':
        return lex_quantifier();
      default:
        break;
    }
    // A character sent to lex_name must also pass is_name_char, because that rule throws when it
    // consumes nothing.
    if (is_alphanumeric(c) || c == U'+' || c == U'.' || c == U'_') return lex_name(false);
    std::string message = "operator '";
    append_utf8(message, c);
    message += "' is not implemented yet";
    return QueryError::unsupported(std::move(message));
  }

  Failure lex_less() {
    const char32_t c1 = peek(1);
    if (c1 == U'<') return emit_siblings(Token::PrecedingSiblings);
    if (c1 == U'=') {
      // "<=>" is tested inside the "<=" branch, so it is not cut into Le and Gt.
      if (peek(2) == U'>') return emit(Token::Correlate, 3);
      return emit(Token::Le, 2);
    }
    if (c1 == U'~') return emit(Token::ReverseResolve, 2);
    if (c1 == U'-') {
      const char32_t c2 = peek(2);
      if (c2 == U'-') {
        // "<--5" is an incoming edge followed by the name "-5".
        if (is_ascii_digit(peek(3))) return emit(Token::ArrowIn, 2);
        return emit(Token::ReverseResolve, 3);
      }
      // "<-5" is less-than minus five.
      if (is_ascii_digit(c2)) return emit(Token::Lt, 1);
      return emit(Token::ArrowIn, 2);
    }
    return emit(Token::Lt, 1);
  }

  Failure lex_colon() {
    const char32_t c1 = peek(1);
    const char32_t c2 = peek(2);
    if (c1 == U':') {
      // Four colons give the same token as ";;;", and must be tested before three.
      if (c2 == U':' && peek(3) == U':') return emit(Token::SemiSemiSemi, 4);
      if (c2 == U':') return emit(Token::ColonColonColon, 3);
      if (c2 == U';') {
        const char32_t c3 = peek(3);
        // "::;" counts as one token only when a name or a quote seems to follow; otherwise "::" is
        // emitted and the ";" is lexed by itself. The test against kEnd keeps the end marker away
        // from is_alphanumeric.
        if (c3 != kEnd && (is_alphanumeric(c3) || c3 == U'"' || c3 == U'\'' || c3 == U'_')) {
          return emit(Token::SemiSemiSemi, 3);
        }
      }
      return emit(Token::ColonColon, 2);
    }
    if (c1 == U'-') {
      if (c2 == U'-') {
        if (is_ascii_digit(peek(3))) return emit(Token::Colon, 1);
        return emit(Token::Resolve, 3);
      }
      // "1:-1" is 1, a colon and minus one.
      if (is_ascii_digit(c2)) return emit(Token::Colon, 1);
      return emit(Token::ArrowOut, 2);
    }
    return emit(Token::Colon, 1);
  }

  // Words, numbers, dates, durations and globs. A name after a path separator may start with
  // "@"; such a name stops only before "--" and "->".
  Failure lex_name(bool at_sign) {
    std::string text;
    std::size_t i = pos_;
    if (at_sign) {
      text += '@';
      ++i;
    }
    DateTimeColon date_time;
    // Collects characters until one cannot belong to the name. The position itself stays put, so
    // emit_name can work out the length from the end index.
    while (i < chars_.size()) {
      const char32_t c = chars_[i];
      const char32_t next = i + 1 < chars_.size() ? chars_[i + 1] : kEnd;
      if (c == U':') {
        // A colon ends a name that began with "@" at once; in other names it is kept only inside a
        // date-time.
        if (at_sign || !date_time.continues(text, next)) break;
      } else {
        if (!is_name_char(c)) break;
        // A single hyphen belongs to the name, as in "a-b", while "a->b" gives a name, an ArrowOut
        // and a name.
        if (c == U'-' && (next == U'-' || next == U'>')) break;
        if (!at_sign) {
          // Leaves "*=" whole, so "a*=b" is a name, Contains and a name.
          if (c == U'*' && next == U'=') break;
          // In "a.(" the name ends before the dot. The test for empty text lets a name start with
          // that dot; without it the rule would consume nothing and throw.
          if (c == U'.' && next == U'(' && !text.empty()) break;
        }
      }
      append_utf8(text, c);
      ++i;
    }
    if (i == pos_) throw std::logic_error("lexer: a name rule consumed nothing");
    return emit_name(std::move(text), false, i);
  }

  // Text up to the next "/" that no backslash precedes; "\/" stands for "/". Returns the index
  // just after that "/", or nothing when the input ends first.
  std::optional<std::size_t> read_slash_delimited(std::size_t i, std::string& out) const {
    while (i < chars_.size()) {
      const char32_t c = chars_[i];
      if (c == U'/') return i + 1;
      // Other escapes keep their backslash, so "\d" reaches the pattern as written.
      if (c == U'\\' && i + 1 < chars_.size() && chars_[i + 1] == U'/') {
        out += '/';
        i += 2;
        continue;
      }
      append_utf8(out, c);
      ++i;
    }
    return std::nullopt;
  }

  // "/pattern/flags" right after "=~" or "!~"; flags become an inline group "(?flags)".
  Failure lex_slash_regex() {
    std::string body;
    const auto closed = read_slash_delimited(pos_ + 1, body);
    if (!closed) return QueryError::lex("unterminated regex '/…'");
    std::size_t i = *closed;
    std::string flags;
    while (i < chars_.size() && is_regex_flag(chars_[i])) flags += static_cast<char>(chars_[i++]);
    // "/ab/ix" becomes "(?ix)ab". The first letter that is no flag ends the flags and starts the
    // next token.
    std::string pattern = flags.empty() ? std::move(body) : "(?" + flags + ")" + body;
    return emit(Token::make_regex(std::move(pattern)), i - pos_);
  }

  // "~(...)": parentheses nest outside character classes; escapes are copied as pairs.
  Failure lex_bracket_regex() {
    std::string pattern;
    // Counts the parenthesis of "~(" itself, which is why the scan starts two characters on and
    // ends at depth zero.
    std::size_t depth = 1;
    bool in_class = false;
    for (std::size_t i = pos_ + 2; i < chars_.size(); ++i) {
      const char32_t c = chars_[i];
      if (c == U'\\') {
        append_utf8(pattern, c);
        // A backslash at the very end of the input has no partner, so the regex counts as
        // unterminated.
        if (++i == chars_.size()) break;
        append_utf8(pattern, chars_[i]);
        continue;
      }
      // Parentheses in a class are plain characters: "~([)])" gives the pattern "[)]".
      if (in_class) {
        if (c == U']') in_class = false;
      } else if (c == U'[') {
        in_class = true;
      } else if (c == U'(') {
        // An inner ")" only lowers the depth and is copied below, so "~(a(b)c)" gives "a(b)c".
        ++depth;
      } else if (c == U')' && --depth == 0) {
        return emit(Token::make_regex(std::move(pattern)), i + 1 - pos_);
      }
      append_utf8(pattern, c);
    }
    return QueryError::lex("unterminated regex '~(…'");
  }

  // "s/pattern/replacement/mods" right after "|".
  Failure lex_substitution() {
    std::string pattern;
    std::string replacement;
    // For "s/a/b/g" this starts at "a" and returns the index of "b", where the replacement is read
    // in turn; "g" is left for the modifiers.
    auto after_pattern = read_slash_delimited(pos_ + 2, pattern);
    auto after_replacement =
        after_pattern ? read_slash_delimited(*after_pattern, replacement) : std::nullopt;
    if (!after_replacement) return QueryError::lex("unterminated substitution 's/pat/repl/'");
    std::size_t i = *after_replacement;
    // Any ASCII letters are taken here, with no check of their meaning.
    std::string mods;
    while (i < chars_.size() && is_ascii_letter(chars_[i])) mods += static_cast<char>(chars_[i++]);
    return emit(Token::make_subst(std::move(pattern), std::move(replacement), std::move(mods)),
                i - pos_);
  }

  Failure lex_single_quoted() {
    // There are no escapes in single quotes: the next quote closes the name and a backslash is an
    // ordinary character. Two quotes in a row give an empty name.
    const std::size_t close = chars_.find(U'\'', pos_ + 1);
    if (close == std::u32string::npos) return QueryError::lex("unterminated quoted name ('…)");
    std::string text;
    for (std::size_t i = pos_ + 1; i < close; ++i) append_utf8(text, chars_[i]);
    return emit_name(std::move(text), true, close + 1);
  }

  // Without holes a double-quoted string is a quoted name.
  Failure lex_double_quoted() {
    auto split = split_interpolation(chars_, pos_ + 1, U'"');
    if (!split) return std::move(split.error());
    std::vector<InterpPart>& parts = split->parts;
    // An empty string has no parts at all, so it needs its own case to become an empty quoted
    // name.
    if (parts.empty()) return emit_name(std::string(), true, split->next);
    // Text parts are cut only at holes and at the end, so a lone text part means that there was no
    // hole.
    if (parts.size() == 1 && parts.front().kind == InterpPart::Text) {
      return emit_name(std::move(parts.front().text), true, split->next);
    }
    return emit(Token::make_interp(std::move(parts)), split->next - pos_);
  }

  Failure lex_backquoted() {
    auto split = split_interpolation(chars_, pos_ + 1, U'`');
    if (!split) return std::move(split.error());
    // Stays a Shell token even without holes, and its list of parts is empty when nothing stands
    // between the backquotes.
    return emit(Token::make_shell(std::move(split->parts)), split->next - pos_);
  }

  // "{n}", "{m,n}" or "{m,}", with white space allowed around the numbers.
  Failure lex_quantifier() {
    std::size_t i = pos_ + 1;
    const auto skip_space = [&] {
      while (i < chars_.size() && is_query_white_space(chars_[i])) ++i;
    };
    // Digits as an unsigned 64-bit number: nothing when there are none; `overflow` is set when it
    // does not fit.
    bool overflow = false;
    const auto read_number = [&]() -> std::optional<std::uint64_t> {
      if (i >= chars_.size() || !is_ascii_digit(chars_[i])) return std::nullopt;
      std::uint64_t value = 0;
      for (; i < chars_.size() && is_ascii_digit(chars_[i]); ++i) {
        const std::uint64_t digit = chars_[i] - U'0';
        // Tests before multiplying whether value * 10 + digit still fits. With 1844674407370955161
        // read so far, a 5 gives exactly the 64-bit maximum and passes, while a 6 sets the flag.
        // The value then wraps and must not be used.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
        value = value * 10 + digit;
      }
      return value;
    };
    const auto malformed = [] {
      return QueryError::lex("malformed quantifier '{…}': write {n}, {m,n}, or {m,}");
    };
    skip_space();
    const std::optional<std::uint64_t> min = read_number();
    if (!min || overflow) return malformed();
    skip_space();
    // With no comma the maximum equals the minimum, so "{3}" means 3 to 3. After a comma the
    // number may be absent, which leaves the maximum unbounded.
    std::optional<std::uint64_t> max = min;
    if (i < chars_.size() && chars_[i] == U',') {
      ++i;
      skip_space();
      max = read_number();
      // Needed because a number that is too large still returns a value, and the flag alone tells
      // it apart.
      if (overflow) return malformed();
      skip_space();
    }
    if (i >= chars_.size() || chars_[i] != U'}') return malformed();
    return emit(Token::make_quant(*min, max), i + 1 - pos_);
  }

  std::u32string chars_;
  std::size_t pos_ = 0;
  std::vector<Token> tokens_;
  // Set at the start so that the first token is never glued.
  bool space_before_ = true;
};

}  // namespace

// Blank text gives an empty list, not an error. The tokens own their strings, so the text need not
// outlive the call.
std::expected<std::vector<Token>, QueryError> tokenize(std::string_view text) {
  return Lexer(text).run();
}

}  // namespace druvo
