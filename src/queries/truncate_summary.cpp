/*
 * Counts decoded characters from the front to find the byte offset of the cut, so that a
 * multi-byte character is not split.
 */
#include "src/queries/truncate_summary.hpp"

#include "platform/unicode/utf8.hpp"
#include "src/queries/text_lines.hpp"

namespace kiv {

std::string truncate_summary(std::string_view text) {
  const std::string_view trimmed = trim_text(text);
  std::size_t pos = 0;
  std::size_t characters = 0;
  while (pos < trimmed.size() && characters < kSummaryCharacters) {
    pos += platform::unicode::decode_code_point(trimmed, pos).length;
    ++characters;
  }
  // A text of exactly 72 characters also ends here, uncut.
  if (pos >= trimmed.size()) return std::string(trimmed);
  std::string cut(trimmed.substr(0, pos));
  cut += "\u2026";
  return cut;
}

}  // namespace kiv
