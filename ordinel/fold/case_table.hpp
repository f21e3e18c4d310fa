#pragma once
// The Unicode Lowercase and Uppercase properties of the Unicode version the collation data is
// built from, as sorted code point ranges read in place from the ORNC bytes:
//   "ORNC", version 1, L, U (unsigned 32-bit, little-endian), then L ranges of Lowercase and
//   U ranges of Uppercase, each {first, last} inclusive, sorted and disjoint.

#include <cstdint>
#include <expected>
#include <span>

#include "ordinel/collator/collator_error.hpp"

namespace ordinel {

struct CaseTable {
  std::span<const std::uint8_t> lower;  // lower_count ranges
  std::span<const std::uint8_t> upper;  // upper_count ranges
  std::uint32_t lower_count = 0;
  std::uint32_t upper_count = 0;
};

inline constexpr std::size_t kCaseHeaderSize = 16;

// Failures are `Data` errors "case table: " and the reason. The data must outlive the table.
std::expected<CaseTable, CollatorError> parse_case_table(std::span<const std::uint8_t> bytes);

bool has_lowercase_property(const CaseTable& table, char32_t cp);
bool has_uppercase_property(const CaseTable& table, char32_t cp);

}  // namespace ordinel
