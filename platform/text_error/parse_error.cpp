/*
 * Turns a byte offset into a line and column by scanning the text from its start, and formats the
 * result for display.
 */
#include "platform/text_error/parse_error.hpp"

#include <utility>

namespace platform {

ParseError error_at(std::string_view text, std::size_t offset, std::string message) {
  ParseError error{std::move(message), 1, 1};
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++error.line;
      error.column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      // UTF-8 continuation bytes (10xxxxxx) are skipped, so in "é=" the "=" at offset 2 gets
      // column 2.
      ++error.column;
    }
  }
  return error;
}

std::string display_parse_error(const ParseError& error) {
  std::string text = error.message;
  text += " at line ";
  text += std::to_string(error.line);
  text += " column ";
  text += std::to_string(error.column);
  return text;
}

}  // namespace platform
