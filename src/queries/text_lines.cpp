/*
 * Cuts text into lines and words and trims it, in forward passes. The results are views into the
 * caller's text, so that text must outlive them. Words and trimming go through char_at, which
 * steps by whole characters; lines can search for the newline byte directly, since UTF-8 uses that
 * byte for nothing else.
 */
#include "src/queries/text_lines.hpp"

#include <cstddef>

#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace kiv {

namespace {

struct CharAt {
  bool space;
  std::size_t length;
};

CharAt char_at(std::string_view text, std::size_t pos) {
  const auto decoded = platform::unicode::decode_code_point(text, pos);
  return {platform::unicode::is_white_space(decoded.code_point), decoded.length};
}

}  // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // After a final newline `start` equals the size, so "a\n" gives one line.
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::size_t end = newline;
    // The bound keeps an empty line from looking at the byte before its own start.
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = newline + 1;
  }
  return lines;
}

std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  // npos means that no word is open, so a run of white space closes a word just once.
  std::size_t word_start = std::string_view::npos;
  while (pos < line.size()) {
    const CharAt c = char_at(line, pos);
    if (c.space) {
      if (word_start != std::string_view::npos) {
        words.push_back(line.substr(word_start, pos - word_start));
        word_start = std::string_view::npos;
      }
    } else if (word_start == std::string_view::npos) {
      word_start = pos;
    }
    pos += c.length;
  }
  if (word_start != std::string_view::npos) words.push_back(line.substr(word_start));
  return words;
}

std::string_view trim_text(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const CharAt c = char_at(text, begin);
    if (!c.space) break;
    begin += c.length;
  }
  // Walking forward keeps multi-byte characters whole; the end is the last non-space seen.
  std::size_t end = begin;
  std::size_t pos = begin;
  while (pos < text.size()) {
    const CharAt c = char_at(text, pos);
    pos += c.length;
    // For " a b " `end` moves to 2 and then to 4, so the inner space stays and the last one goes.
    if (!c.space) end = pos;
  }
  return text.substr(begin, end - begin);
}

}  // namespace kiv
