#include "platform/toml/nesting_depth.hpp"

#include <utility>
#include <vector>

namespace platform::toml {

namespace {

// The offset just past the string that starts at `pos` (a quote): basic or literal, single
// line or multi-line. An unterminated string runs to the end of the text (or of its line).
std::size_t skip_string(std::string_view text, std::size_t pos) {
  const char quote = text[pos];
  const bool escapes = quote == '"';
  const bool multi_line = text.compare(pos, 3, std::string(3, quote)) == 0;
  std::size_t i = pos + (multi_line ? 3 : 1);
  while (i < text.size()) {
    const char c = text[i];
    if (escapes && c == '\\') {
      i += 2;
      continue;
    }
    if (!multi_line) {
      if (c == quote) return i + 1;
      if (c == '\n') return i;
      ++i;
      continue;
    }
    if (text.compare(i, 3, std::string(3, quote)) == 0) {
      i += 3;
      // Up to two more quotes belong to the content before the closing three.
      for (int extra = 0; extra < 2 && i < text.size() && text[i] == quote; ++extra) ++i;
      return i;
    }
    ++i;
  }
  return text.size();
}

std::size_t skip_comment(std::string_view text, std::size_t pos) {
  const std::size_t end = text.find('\n', pos);
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace

std::expected<void, ParseError> check_nesting_depth(std::string_view text, std::size_t limit) {
  struct Open {
    char bracket;       // '[' for an array, '{' for an inline table
    std::size_t level;  // the level of that array or table
  };
  std::vector<Open> open;
  std::size_t table_level = 1;  // the table that the current header opened
  bool in_key = true;           // reading a key (else a value)
  bool key_started = false;     // something other than blanks stands before it on the line
  std::size_t key_parts = 1;
  std::size_t value_holder = 1;  // the level of the container that receives the next value

  const auto too_deep = [&](std::size_t at) {
    return std::unexpected(
        error_at(text, at, "tables and arrays nested deeper than " + std::to_string(limit)));
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      key_started = true;
      i = skip_string(text, i);
      continue;
    }
    if (c == '#') {
      i = skip_comment(text, i);
      continue;
    }
    if (c == '\n') {
      if (open.empty()) {
        in_key = true;
        key_started = false;
        key_parts = 1;
      }
      ++i;
      continue;
    }
    if (in_key) {
      if (c == '[' && open.empty() && !key_started) {
        // A table header or an array-of-tables header: [a.b] or [[a.b]].
        const bool array = i + 1 < text.size() && text[i + 1] == '[';
        std::size_t parts = 1;
        std::size_t j = i + (array ? 2 : 1);
        while (j < text.size() && text[j] != ']' && text[j] != '\n') {
          if (text[j] == '"' || text[j] == '\'') {
            j = skip_string(text, j);
            continue;
          }
          if (text[j] == '.') ++parts;
          ++j;
        }
        table_level = 1 + parts + (array ? 1 : 0);
        if (table_level > limit) return too_deep(i);
        key_started = true;
        i = j;
        continue;
      }
      if (c == '.') {
        ++key_parts;
      } else if (c == '=') {
        const std::size_t base = open.empty() ? table_level : open.back().level;
        value_holder = base + key_parts - 1;
        if (value_holder > limit) return too_deep(i);
        in_key = false;
      } else if (c == '}' && !open.empty() && open.back().bracket == '{') {
        open.pop_back();  // an empty inline table, or a trailing comma
        in_key = false;
        if (!open.empty()) value_holder = open.back().level;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        key_started = true;
      }
      ++i;
      continue;
    }
    if (c == '[' || c == '{') {
      const std::size_t level = value_holder + 1;
      if (level > limit) return too_deep(i);
      open.push_back({c, level});
      if (c == '[') {
        value_holder = level;
      } else {
        in_key = true;
        key_started = true;
        key_parts = 1;
      }
    } else if (c == ']' || c == '}') {
      if (!open.empty()) open.pop_back();
      if (!open.empty()) value_holder = open.back().level;
    } else if (c == ',' && !open.empty()) {
      if (open.back().bracket == '{') {
        in_key = true;
        key_started = true;
        key_parts = 1;
      } else {
        value_holder = open.back().level;
      }
    }
    ++i;
  }
  return {};
}

}  // namespace platform::toml
