/*
 * Classifies names and tokens without keeping any state. The word tests decode whole UTF-8 code
 * points, while the digit and locale tests compare single bytes, so a non-ASCII byte fails them.
 */
#include "druvo/syntax/word_tests.hpp"

#include "druvo/lexer/character_classes.hpp"
#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {

namespace {

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_letter_or_digit(char c) {
  return is_ascii_letter(c) || (c >= '0' && c <= '9');
}

}  // namespace

bool is_word_name(std::string_view text) {
  if (text.empty() || text.find('/') != std::string_view::npos) return false;
  // The empty text has been turned away above, so offset 0 is there to decode.
  char32_t first = platform::unicode::decode_code_point(text, 0).code_point;
  return first == U'_' || platform::unicode::is_alphabetic(first);
}

bool is_word(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    platform::unicode::DecodedCodePoint decoded = platform::unicode::decode_code_point(text, pos);
    if (decoded.code_point != U'_' && !is_alphanumeric(decoded.code_point)) return false;
    // Advances by the decoded length, so that a multi-byte character is tested once as a whole.
    pos += decoded.length;
  }
  return true;
}

bool is_all_digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool is_operator_word(const Token& token) {
  if (token.kind == TokenKind::Question) return true;
  if (token.kind != TokenKind::Name || token.quoted) return false;
  const std::string& text = token.text;
  return text == "idiv" || text == "div" || text == "mod" || text == "*" || text == "+" ||
         text == "-";
}

bool is_mode_stage_name(std::string_view text) {
  return text == "shift" || text == "window" || text == "ungroup";
}

bool is_locale_tag(std::string_view text) {
  bool first = true;
  while (true) {
    std::size_t dash = text.find('-');
    // Without a dash, substr takes the whole rest, which makes this the last part.
    std::string_view part = text.substr(0, dash);
    std::size_t shortest = first ? 2 : 1;
    // This also refuses the empty part left by a leading, doubled or trailing dash: "en-" leaves
    // "" for the second round, and 0 is below 1.
    if (part.size() < shortest || part.size() > 8) return false;
    for (char c : part) {
      if (first ? !is_ascii_letter(c) : !is_ascii_letter_or_digit(c)) return false;
    }
    if (dash == std::string_view::npos) return true;
    text.remove_prefix(dash + 1);
    first = false;
  }
}

bool is_unquoted_name(const Token* token) {
  return token != nullptr && token->kind == TokenKind::Name && !token->quoted;
}

bool collides_with_scope_operand(std::string_view name) {
  if (name == "_" || name == "ord" || name == "ordinal" || name == "-") return true;
  if (name.starts_with('.') || name.starts_with('*')) return true;
  // The empty name passes this test too, so it counts as colliding.
  return is_all_digits(name);
}

}  // namespace druvo
