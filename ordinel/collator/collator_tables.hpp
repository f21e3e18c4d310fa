#pragma once
// The tables a collator layers over the base table: a plain tailoring (root order, bucket
// files) or the weighted tables of a JSON tailoring with its digraphs and decompositions.

#include <cstdint>
#include <variant>
#include <vector>

#include "ordinel/collator/applied_tailoring.hpp"
#include "ordinel/collator/collation_element.hpp"

namespace ordinel {

// Bits of `Digraph::case_mask`, one per case class of the two letters.
inline constexpr std::uint8_t kBothLower = 1;
inline constexpr std::uint8_t kFirstLowerOnly = 2;
inline constexpr std::uint8_t kSecondLowerOnly = 4;
inline constexpr std::uint8_t kNeitherLower = 8;

// Two code points (in folded form) that weigh as one unit.
struct Digraph {
  CollationElement element = 0;
  char32_t first = 0;
  char32_t second = 0;
  std::uint8_t case_mask = 0;
};

// A precomposed letter `key` weighed as `base` followed by a mark of element `mark_element`.
struct Decomposition {
  CollationElement mark_element = 0;
  char32_t key = 0;
  char32_t base = 0;
};

struct CollatorTables {
  struct Plain {
    AppliedTailoring tailoring;
  };
  struct Weighted {
    std::vector<Digraph> digraphs;              // in tailoring order
    std::vector<char32_t> digraph_starts;       // sorted, no repeats
    std::vector<Decomposition> decompositions;  // sorted by key, each key once
    AppliedTailoring tailoring;
  };

  std::variant<Plain, Weighted> tables;

  const AppliedTailoring& applied() const {
    return std::visit([](const auto& t) -> const AppliedTailoring& { return t.tailoring; }, tables);
  }
  const Weighted* weighted() const { return std::get_if<Weighted>(&tables); }
};

}  // namespace ordinel
