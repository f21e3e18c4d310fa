#pragma once
// The per-character weights and the script order that a collator lays over the base table.

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "ordinel/collator/collation_element.hpp"

namespace ordinel {

// Maps an old lead byte (the top byte of a primary weight) to its new one.
using ReorderTable = std::array<std::uint8_t, 256>;

struct AppliedTailoring {
  // Replace the base table's elements; final as stored (any reordering already applied).
  std::unordered_map<char32_t, CollationElement> weights;
  // Applied to base-table elements as they are read.
  std::optional<ReorderTable> reorder;
};

}  // namespace ordinel
