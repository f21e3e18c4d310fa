/*
 * Builds quoted debug text by passing each code point through one escaping routine, which the
 * string and character forms share and call with their own quote. That routine tries the short
 * escapes first, then the quote, then printable text as it stands, and falls back to hex. Text is
 * appended to the caller's string, and the returning forms merely wrap the appending ones.
 */
#include "platform/unicode/debug_text.hpp"

#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace platform::unicode {

bool is_debug_printable(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  if (c >= 0x110000 || (c >= 0xD800 && c <= 0xDFFF)) return false;
  switch (general_category(c)) {
    case GeneralCategory::Cc:
    case GeneralCategory::Cf:
    case GeneralCategory::Cs:
    case GeneralCategory::Co:
    case GeneralCategory::Cn:
    case GeneralCategory::Zl:
    case GeneralCategory::Zp:
    case GeneralCategory::Zs:
      return false;
    default:
      // Extenders need their own test, because marks such as Mn pass the switch.
      return !is_grapheme_extend(c);
  }
}

namespace {

void append_escaped(std::string& out, char32_t c, char32_t quote) {
  switch (c) {
    case U'\t':
      out += "\\t";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\0':
      out += "\\0";
      return;
    case U'\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  // Only the enclosing quote is escaped, so an apostrophe stays bare inside a string.
  if (c == quote) {
    out += '\\';
    out += static_cast<char>(c);
    return;
  }
  if (is_debug_printable(c)) {
    append_utf8(out, c);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  char digits[8];
  int count = 0;
  do {
    digits[count++] = kHex[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out += "\\u{";
  while (count > 0) out += digits[--count];
  out += '}';
}

}  // namespace

void append_debug_string(std::string& out, std::string_view utf8) {
  out += '"';
  for (std::size_t pos = 0; pos < utf8.size();) {
    const DecodedCodePoint step = decode_code_point(utf8, pos);
    append_escaped(out, step.code_point, U'"');
    pos += step.length;
  }
  out += '"';
}

std::string debug_string(std::string_view utf8) {
  std::string out;
  append_debug_string(out, utf8);
  return out;
}

void append_debug_char(std::string& out, char32_t c) {
  out += '\'';
  append_escaped(out, c, U'\'');
  out += '\'';
}

std::string debug_char(char32_t c) {
  std::string out;
  append_debug_char(out, c);
  return out;
}

}  // namespace platform::unicode
