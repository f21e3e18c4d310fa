#pragma once
// Why and where a text in one of the data formats (JSON, TOML, YAML) was refused.

#include <cstddef>
#include <string>

namespace platform {

struct ParseError {
  std::string message;
  // Both 1-based; the column counts characters, not bytes, from the start of the line.
  std::size_t line = 1;
  std::size_t column = 1;
};

// "<message> at line <line> column <column>".
std::string display_parse_error(const ParseError& error);

}  // namespace platform
