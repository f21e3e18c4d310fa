#include "platform/text_error/parse_error.hpp"

namespace platform {

std::string display_parse_error(const ParseError& error) {
  std::string text = error.message;
  text += " at line ";
  text += std::to_string(error.line);
  text += " column ";
  text += std::to_string(error.column);
  return text;
}

}  // namespace platform
