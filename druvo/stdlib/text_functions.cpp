/*
 * Cuts and counts UTF-8 text without copying it: the split functions return views into the
 * caller's bytes, which must outlive them, until text_values copies each piece into a value. Word
 * splitting, code point counting and the empty-separator split advance through step_at. Line
 * splitting and non-empty separators search for bytes directly.
 */
#include "druvo/stdlib/text_functions.hpp"

#include <cstddef>

#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {
namespace {

struct Step {
  std::size_t length;
  bool white;
};

// Needs pos below text.size(). ASCII bytes skip the decoder, and an ill-formed sequence is never
// white, so it stays part of a word. Callers advance by the returned length, so a zero would keep
// them looping forever.
Step step_at(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return {1, platform::unicode::is_white_space(byte)};
  const auto decoded = platform::unicode::decode_code_point(text, pos);
  return {decoded.length, decoded.valid && platform::unicode::is_white_space(decoded.code_point)};
}

}  // namespace

std::int64_t count_code_points(std::string_view text) {
  std::int64_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += step_at(text, pos).length) ++count;
  return count;
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  bool in_word = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const Step step = step_at(text, pos);
    if (step.white) {
      if (in_word) words.push_back(text.substr(start, pos - start));
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      start = pos;
    }
    pos += step.length;
  }
  // A word that runs to the end of the text meets no white character to close it.
  if (in_word) words.push_back(text.substr(start));
  return words;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    std::string_view line = text.substr(0, feed);
    // One carriage return is dropped at most: "a\r\r\n" gives "a\r".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(feed + 1);
  }
  return lines;
}

std::vector<std::string_view> split_text(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  if (separator.empty()) {
    pieces.push_back(text.substr(0, 0));
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t length = step_at(text, pos).length;
      pieces.push_back(text.substr(pos, length));
      pos += length;
    }
    pieces.push_back(text.substr(text.size()));
    return pieces;
  }
  std::size_t start = 0;
  // Searching on from the end of the last match keeps matches from overlapping: "aaa" cut by "aa"
  // gives "" and "a", and "a,,b" cut by "," gives "a", "" and "b".
  for (std::size_t found = text.find(separator); found != std::string_view::npos;
       found = text.find(separator, start)) {
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::vector<Value> text_values(const std::vector<std::string_view>& pieces) {
  std::vector<Value> values;
  values.reserve(pieces.size());
  for (std::string_view piece : pieces) values.push_back(Value::text(std::string(piece)));
  return values;
}

}  // namespace druvo
