#include "platform/toml/parse_error.hpp"

namespace platform::toml {

std::string display_parse_error(const ParseError& error) {
  std::string out = error.message;
  out += " at line ";
  out += std::to_string(error.line);
  out += " column ";
  out += std::to_string(error.column);
  return out;
}

}  // namespace platform::toml
