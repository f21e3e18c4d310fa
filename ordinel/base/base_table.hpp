#pragma once
// The base collation table: the root collation elements of every code point it lists, and the
// script and symbol groups by which tailorings reorder scripts. It is read in place from the
// ORNB bytes, which it does not own.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ordinel/base/little_endian.hpp"
#include "ordinel/collator/collation_element.hpp"
#include "ordinel/collator/collator_error.hpp"

namespace ordinel {

struct BaseGroup {
  std::string name;
  std::uint32_t first_primary = 0;  // its top byte is the group's lead byte
  bool starts_block = false;
};

struct BaseTable {
  std::vector<BaseGroup> groups;       // in file order
  std::span<const std::uint8_t> data;  // the whole file
  std::size_t elements_at = 0;         // byte position of the element section
  std::size_t sparse_at = 0;           // byte position of the sparse table
  std::uint32_t element_count = 0;
  std::uint32_t sparse_count = 0;
  std::uint32_t implicit_start = 0;  // first primary after the reorderable range
};

// Consecutive elements of the element section, as stored.
class BaseElements {
 public:
  BaseElements(const std::uint8_t* first, std::uint32_t count) : first_(first), count_(count) {}

  std::uint32_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  CollationElement operator[](std::uint32_t i) const { return read_u64(first_ + 8 * i); }

 private:
  const std::uint8_t* first_;
  std::uint32_t count_;
};

// Layout constants of the ORNB format.
inline constexpr std::size_t kBaseHeaderSize = 48;
inline constexpr std::size_t kBlockIndexEntries = 4096;
inline constexpr std::size_t kBaseCellsAt = kBaseHeaderSize + 2 * kBlockIndexEntries;  // 8240
inline constexpr char32_t kSparseFrom = 0x40000;

// Validates the header, the section sizes and the group records; the data must outlive the
// table. Failures are `Data` errors "base table: " and the reason.
std::expected<BaseTable, CollatorError> parse_base_table(std::span<const std::uint8_t> bytes);

// The code point's elements (0 to 31 of them), or nothing when the table does not list it (it
// then takes implicit weights). A cell that points outside its section counts as absent.
std::optional<BaseElements> base_lookup(const BaseTable& table, char32_t cp);

}  // namespace ordinel
