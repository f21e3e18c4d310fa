/*
 * Matches names and reads numbers at a position that it advances. match_name goes through the
 * whole list for full names before it tries abbreviations, and read_digits takes as many digits as
 * its limit allows.
 */
#include "druvo/temporal/pattern_readers.hpp"

#include <algorithm>

namespace druvo {

namespace {

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool continues_with(std::string_view text, std::size_t pos, std::string_view name) {
  if (text.size() - pos < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (ascii_lower(text[pos + i]) != ascii_lower(name[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> match_name(std::string_view text, std::size_t& pos,
                                      std::span<const std::string_view> names) {
  // Guards the unsigned subtraction in continues_with, which would wrap for a `pos` past the end.
  if (pos > text.size()) return std::nullopt;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (continues_with(text, pos, names[i])) {
      pos += names[i].size();
      return i;
    }
  }
  // With "Monday" in the list, "Mond" matches here as "Mon" and moves `pos` by 3, leaving the "d"
  // to the caller.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view abbreviation = names[i].substr(0, 3);
    if (continues_with(text, pos, abbreviation)) {
      pos += abbreviation.size();
      return i;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> read_digits(std::string_view text, std::size_t& pos,
                                         unsigned max_digits, bool skip_one_blank) {
  // The largest 19-digit value, 9999999999999999999, is below 2^64; a 20th digit could overflow.
  max_digits = std::min(max_digits, 19u);
  if (skip_one_blank && pos < text.size() && text[pos] == ' ') ++pos;
  std::uint64_t value = 0;
  unsigned count = 0;
  while (count < max_digits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
    ++pos;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return value;
}

}  // namespace druvo
