/*
 * Builds the debug text of a token in one string, starting from the kind's name and adding only
 * the payload fields that this kind uses. Strings and the sibling mode go through the platform's
 * debug helpers, so their quoting is decided there. The form for an optional token wraps the same
 * text, so both agree for any token.
 */
#include "druvo/lexer/debug_token.hpp"

#include "druvo/lexer/debug_text.hpp"

namespace druvo {

namespace {

// A string such as "a${b}" is written as [Text("a"), Hole("b")], and an empty list as [].
void append_parts(std::string& out, const std::vector<InterpPart>& parts) {
  out += '[';
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ", ";
    out += parts[i].kind == InterpPart::Text ? "Text(" : "Hole(";
    append_debug_string(out, parts[i].text);
    out += ')';
  }
  out += ']';
}

const char* flag(bool value) {
  return value ? "true" : "false";
}

}  // namespace

std::string debug_token(const Token& token) {
  std::string out(token_kind_name(token.kind));
  switch (token.kind) {
    case Token::FollowingSiblings:
    case Token::PrecedingSiblings:
      out += '(';
      // The cast keeps a negative char from being widened with its sign.
      out += debug_char(static_cast<unsigned char>(token.mode));
      out += ')';
      break;
    case Token::Quant:
      out += " { min: ";
      out += std::to_string(token.min);
      out += ", max: ";
      // "{2,}" reads max: None and "{2}" reads max: Some(2), so unbounded and exact counts stay
      // apart.
      if (token.max) {
        out += "Some(";
        out += std::to_string(*token.max);
        out += ')';
      } else {
        out += "None";
      }
      out += " }";
      break;
    case Token::Regex:
      out += '(';
      append_debug_string(out, token.pattern);
      out += ')';
      break;
    case Token::Subst:
      out += " { pattern: ";
      append_debug_string(out, token.pattern);
      out += ", replacement: ";
      append_debug_string(out, token.replacement);
      out += ", mods: ";
      append_debug_string(out, token.mods);
      out += " }";
      break;
    case Token::Name:
      out += " { text: ";
      append_debug_string(out, token.text);
      out += ", quoted: ";
      out += flag(token.quoted);
      out += ", glued: ";
      out += flag(token.glued);
      out += " }";
      break;
    case Token::Interp:
    case Token::Shell:
      out += '(';
      append_parts(out, token.parts);
      out += ')';
      break;
    // The other kinds have no payload, so the name is the whole text.
    default:
      break;
  }
  return out;
}

std::string debug_optional_token(const Token* token) {
  if (token == nullptr) return "None";
  return "Some(" + debug_token(*token) + ")";
}

}  // namespace druvo
