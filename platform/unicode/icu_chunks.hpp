#pragma once
// ICU indexes its strings with int32_t. Longer texts go through it in pieces, each cut where the
// operation carries no context across the cut.

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::unicode::detail {

// Small enough that a piece, after the largest growth that case mapping or normalisation can
// cause, still fits ICU's lengths.
inline constexpr std::size_t kIcuPieceBytes = std::size_t{1} << 28;

// Cuts `text` into pieces of at most `limit` bytes, each cut at a position `pos` for which
// `can_cut(text, pos)` holds. Where a whole window offers no such position the cut falls on the
// last code point boundary, so a piece never splits a UTF-8 sequence.
template <class CanCut>
std::vector<std::string_view> split_for_icu(std::string_view text, std::size_t limit,
                                            CanCut can_cut) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (text.size() - start > limit) {
    std::size_t cut = start + limit;
    while (cut > start && !can_cut(text, cut)) --cut;
    if (cut == start) {
      cut = start + limit;
      // Back off over continuation bytes; a broken sequence gives up after three.
      for (int back = 0;
           back < 3 && cut > start + 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80;
           ++back) {
        --cut;
      }
    }
    pieces.push_back(text.substr(start, cut - start));
    start = cut;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace platform::unicode::detail
