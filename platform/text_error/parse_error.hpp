#pragma once
// Why and where a text in one of the data formats (JSON, TOML, YAML) was refused.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct ParseError {
  std::string message;
  // Both 1-based; the column counts characters, not bytes, from the start of the line.
  std::size_t line = 1;
  std::size_t column = 1;
};

// The error at byte `offset` of `text` (at most its end). A '\n' ends a line; every other character
// is one column, a tab, a '\r' and a multibyte UTF-8 sequence alike. (YAML, where a lone '\r' also
// ends a line, counts for itself.)
ParseError error_at(std::string_view text, std::size_t offset, std::string message);

// "<message> at line <line> column <column>".
std::string display_parse_error(const ParseError& error);

}  // namespace platform
