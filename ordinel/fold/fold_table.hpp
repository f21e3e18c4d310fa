#pragma once
// The fold table: Unicode's simple case folding (statuses C and S) as sorted code point pairs,
// read in place from the ORNF bytes, which it does not own.

#include <cstdint>
#include <expected>
#include <span>

#include "ordinel/collator/collator_error.hpp"

namespace ordinel {

struct FoldTable {
  std::span<const std::uint8_t> pairs;  // pair_count pairs {from, to}, sorted by from
  std::uint32_t pair_count = 0;
};

inline constexpr std::size_t kFoldHeaderSize = 12;

// Failures are `Data` errors "fold table: " and the reason. The data must outlive the table.
std::expected<FoldTable, CollatorError> parse_fold_table(std::span<const std::uint8_t> bytes);

// The folded code point, or `cp` itself when the table has no pair for it or its pair maps to
// something that is not a Unicode scalar value.
char32_t fold_code_point(const FoldTable& table, char32_t cp);

}  // namespace ordinel
