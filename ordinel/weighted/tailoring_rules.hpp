#pragma once
// A JSON tailoring spec as read: the alphabet in collation order with its tie groups, the
// two-letter contractions, and the letters that borrow or derive their weights from alphabet
// letters. Whether the letters exist is decided by the builder, not the reader.

#include <cstdint>
#include <string>
#include <vector>

#include "ordinel/collator/tier.hpp"

namespace ordinel {

// A two-code-point letter; `case_mask` holds the bits of collator_tables.hpp (kBothLower, ...)
// for the letter-case combinations it applies to.
struct DigraphSpec {
  char32_t first = 0;
  char32_t second = 0;
  std::uint8_t case_mask = 0;
};

// A letter with the primary of the alphabet letter `base` and the secondary of `mark`.
struct DerivedSpec {
  std::string base;
  char32_t letter = 0;
  char32_t mark = 0;
};

// A letter that counts as `base` when digraphs are matched, its mark weighed after the digraph.
struct DecompositionSpec {
  char32_t letter = 0;
  char32_t base = 0;
  char32_t mark = 0;
};

// Code points that take their weights from the alphabet string `key`.
struct BorrowedWeights {
  std::string key;
  std::vector<char32_t> letters;
};

struct TailoringSpec {
  std::string locale;
  std::vector<std::string> aliases;
  std::vector<std::vector<std::string>> alphabet;  // tie groups, head first
  std::vector<DigraphSpec> digraphs;
  std::vector<BorrowedWeights> precomposed;  // primary and secondary of the key
  std::vector<BorrowedWeights> equivalents;  // every level of the key
  std::vector<DerivedSpec> derived;
  std::vector<DecompositionSpec> decompositions;
  std::vector<std::string> reorder;
  Tier tier = Tier::Perfect;
};

}  // namespace ordinel
