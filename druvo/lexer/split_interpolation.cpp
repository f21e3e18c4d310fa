/*
 * Scans a quoted string once, from just after its opening delimiter, collecting literal characters
 * in a run and closing that run whenever a hole or the end delimiter comes. Holes are read by a
 * helper that moves the shared position past their closing brace, so a delimiter inside a hole
 * does not end the string. Input that ends too early gives a lex error and no parts.
 */
#include "druvo/lexer/split_interpolation.hpp"

#include <string>

#include "druvo/lexer/character_classes.hpp"
#include "platform/expected/propagate.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {

namespace {

using platform::unicode::append_utf8;

QueryError unterminated_hole() {
  return QueryError::lex("unterminated interpolation '${…' (missing '}')");
}

bool is_escapable(char32_t c) {
  return c == U'"' || c == U'$' || c == U'\\' || c == U'`';
}

// Reads a hole from just after "${" to its matching "}", which it consumes. Braces nest; a
// single-quoted run is copied whole, so braces inside quotes do not count.
std::expected<std::string, QueryError> read_hole(std::u32string_view chars, std::size_t& pos) {
  std::string hole;
  // Stays true while only white space has been seen, so "${ }" is refused just like "${}".
  bool blank = true;
  std::size_t depth = 1;
  while (pos < chars.size()) {
    const char32_t c = chars[pos];
    if (c == U'\'') {
      const std::size_t close = chars.find(U'\'', pos + 1);
      if (close == std::u32string_view::npos) return std::unexpected(unterminated_hole());
      for (std::size_t i = pos; i <= close; ++i) append_utf8(hole, chars[i]);
      blank = false;
      pos = close + 1;
      continue;
    }
    // Only the brace that brings the depth to zero ends the hole; inner ones fall through and are
    // copied, so "a{b}c}" yields "a{b}c".
    if (c == U'{') {
      ++depth;
    } else if (c == U'}' && --depth == 0) {
      ++pos;
      if (blank) return std::unexpected(QueryError::lex("empty interpolation '${}'"));
      return hole;
    }
    if (!is_query_white_space(c)) blank = false;
    append_utf8(hole, c);
    ++pos;
  }
  return std::unexpected(unterminated_hole());
}

}  // namespace

std::expected<InterpSplit, QueryError> split_interpolation(std::u32string_view chars,
                                                           std::size_t pos, char32_t delimiter) {
  InterpSplit split;
  std::string run;
  // Empty runs add no part: "${a}${b}" gives two holes and nothing between them. The clear is
  // needed because a moved-from string has no specified content.
  const auto flush_run = [&] {
    if (!run.empty()) {
      split.parts.push_back(InterpPart::make_text(std::move(run)));
      run.clear();
    }
  };
  while (pos < chars.size()) {
    const char32_t c = chars[pos];
    if (c == delimiter) {
      flush_run();
      split.next = pos + 1;
      return split;
    }
    // Tested before "${", so "\${" stays literal text. A backslash before any other character is
    // kept as it is.
    if (c == U'\\' && pos + 1 < chars.size() && is_escapable(chars[pos + 1])) {
      append_utf8(run, chars[pos + 1]);
      pos += 2;
      continue;
    }
    if (c == U'$' && pos + 1 < chars.size() && chars[pos + 1] == U'{') {
      flush_run();
      pos += 2;
      auto hole = KIV_TRY(read_hole(chars, pos));
      split.parts.push_back(InterpPart::make_hole(std::move(hole)));
      continue;
    }
    append_utf8(run, c);
    ++pos;
  }
  // Backquoted strings share the double-quoted wording.
  return std::unexpected(QueryError::lex("unterminated quoted name (\"…)"));
}

}  // namespace druvo
