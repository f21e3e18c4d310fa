/*
 * Decides between the bare and the quoted spelling of a name and appends the result to the
 * caller's string. The two name writers differ in their allowed characters and in the treatment of
 * a leading point, and share the test for texts the lexer would split. Whatever fails a test goes
 * to append_text_literal.
 */
#include "druvo/unparse/quote_name.hpp"

#include "druvo/lexer/character_classes.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {

namespace {

// Ill-formed UTF-8 fails the test, so such a name ends up quoted. Empty text passes, which is why
// callers test for it themselves.
bool all_chars(std::string_view text, bool (*allowed)(char32_t)) {
  for (std::size_t pos = 0; pos < text.size();) {
    platform::unicode::DecodedCodePoint decoded = platform::unicode::decode_code_point(text, pos);
    if (!decoded.valid || !allowed(decoded.code_point)) return false;
    pos += decoded.length;
  }
  return true;
}

bool name_char(char32_t c) {
  return is_alphanumeric(c) || c == U'+' || c == U'-' || c == U'.' || c == U'_';
}

bool trait_name_char(char32_t c) {
  return name_char(c) || c == U'*';
}

// The lexer ends a name before "--" and "->", and a name ending in "-" would glue to a "-" or
// ">" written after it; such names are quoted even though their characters are name characters.
bool splits_when_bare(std::string_view text) {
  // back() needs a non-empty text; both callers check that earlier in the same condition.
  return text.find("--") != std::string_view::npos || text.find("->") != std::string_view::npos ||
         text.back() == '-';
}

}  // namespace

void append_text_literal(std::string& out, std::string_view text) {
  if (text.find('\'') == std::string_view::npos) {
    out += '\'';
    out += text;
    out += '\'';
    return;
  }
  // For example, it's $5 becomes "it's \$5".
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

void append_quoted_name(std::string& out, std::string_view text) {
  if (!text.empty() && text.front() != '.' && all_chars(text, name_char) &&
      !splits_when_bare(text)) {
    out += text;
  } else {
    append_text_literal(out, text);
  }
}

std::string quote_name(std::string_view text) {
  std::string out;
  append_quoted_name(out, text);
  return out;
}

void append_quoted_trait_name(std::string& out, std::string_view text) {
  // A leading point is allowed here, unlike in append_quoted_name.
  if (!text.empty() && all_chars(text, trait_name_char) && !splits_when_bare(text)) {
    out += text;
  } else {
    append_text_literal(out, text);
  }
}

}  // namespace druvo
