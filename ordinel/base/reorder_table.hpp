#pragma once
// Script reordering: the base table's groups form reorder blocks, each a run of primary lead
// bytes; a requested order of group names becomes a permutation of those lead bytes.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ordinel/base/base_table.hpp"
#include "ordinel/collator/applied_tailoring.hpp"
#include "ordinel/collator/tailoring_error.hpp"

namespace ordinel {

struct ReorderBlock {
  std::vector<std::string_view> names;  // views of the base table's group names
  std::uint8_t lead = 0;                // top byte of its first group's first primary
  std::uint32_t lead_count = 0;         // lead bytes up to the next block (or implicit start)
  bool special = false;                 // space, punct, symbol, currency or digit
};

// The blocks in base order: a group flagged as starting a block opens one, the others join the
// block before them.
std::vector<ReorderBlock> build_reorder_blocks(const BaseTable& table);

// The lead-byte permutation for the requested group names ("others" standing for every block
// not named). Fails on the first name that is Hani or Hang (UnsupportedReorderGroup) or that no
// group carries, compared byte for byte (UnknownReorderGroup).
std::expected<ReorderTable, TailoringError> build_reorder_table(const BaseTable& table,
                                                                std::span<const std::string> names);

}  // namespace ordinel
