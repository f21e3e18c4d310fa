/*
 * Checks the layout of the table's bytes once and then answers lookups straight from them.
 * parse_base_table works out where each section begins from the counts in the header and copies
 * only the groups; the other sections stay in the caller's bytes. base_lookup turns a code point
 * into a cell, through a block index below kSparseFrom and a binary search from there up, and the
 * cell into a run of elements. Cell contents are not checked at parse time, so each lookup checks
 * its own bounds.
 */
#include "ordinel/base/base_table.hpp"

#include <algorithm>
#include <string_view>

#include "platform/unicode/utf8.hpp"

namespace ordinel {

namespace {

constexpr std::uint32_t kNoBlock = 0xFFFF;
constexpr std::uint32_t kNoCell = 0xFFFFFFFF;
// Four bytes of first primary, one for the block flag and one for the name length.
constexpr std::size_t kGroupFixedSize = 6;

std::unexpected<CollatorError> data_error(std::string_view reason) {
  std::string text = "base table: ";
  text += reason;
  return std::unexpected(CollatorError{CollatorError::Data{std::move(text)}});
}

// Binary search over 8-byte entries, code point then cell. They must ascend by code point, which
// parsing does not check.
std::optional<std::uint32_t> find_sparse_cell(const BaseTable& table, char32_t cp) {
  const std::uint8_t* entries = table.data.data() + table.sparse_at;
  std::size_t low = 0;
  std::size_t high = table.sparse_count;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const std::uint32_t probed = read_u32(entries + 8 * mid);
    if (probed > cp) {
      high = mid;
    } else if (probed < cp) {
      low = mid + 1;
    } else {
      return read_u32(entries + 8 * mid + 4);
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> find_cell(const BaseTable& table, char32_t cp) {
  if (cp >= kSparseFrom) return find_sparse_cell(table, cp);
  // Code points below kSparseFrom shift down to at most 4095, so this read stays inside the block
  // index. 'A' (65) reads index entry 1 and then cell 1 of that block.
  const std::uint32_t block = read_u16(table.data.data() + kBaseHeaderSize + 2 * (cp >> 6));
  if (block == kNoBlock) return std::nullopt;
  const std::size_t cell_at = kBaseCellsAt + 256 * std::size_t{block} + 4 * (cp & 63);
  // The block number must lie inside the cell section, not just inside the file.
  if (cell_at + 4 > table.elements_at) return std::nullopt;
  return read_u32(table.data.data() + cell_at);
}

}  // namespace

std::expected<BaseTable, CollatorError> parse_base_table(std::span<const std::uint8_t> bytes) {
  // This size covers the header and the whole block index, so the fixed-position reads below need
  // no further check.
  if (bytes.size() < kBaseCellsAt ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "ORNB") {
    return data_error("bad magic or truncated header");
  }
  const std::uint8_t* p = bytes.data();
  if (read_u32(p + 4) != 1) return data_error("unsupported version");
  const std::uint32_t blocks = read_u32(p + 20);
  const std::uint32_t elements = read_u32(p + 24);
  const std::uint32_t sparse = read_u32(p + 28);
  const std::uint32_t group_count = read_u32(p + 32);

  // 64-bit sums: the counts are untrusted 32-bit values.
  const std::uint64_t elements_at = kBaseCellsAt + 256 * std::uint64_t{blocks};
  const std::uint64_t sparse_at = elements_at + 8 * std::uint64_t{elements};
  const std::uint64_t groups_at = sparse_at + 8 * std::uint64_t{sparse};
  if (bytes.size() < groups_at) return data_error("truncated body");

  BaseTable table;
  table.data = bytes;
  table.elements_at = elements_at;
  table.sparse_at = sparse_at;
  table.element_count = elements;
  table.sparse_count = sparse;
  table.implicit_start = read_u32(p + 36);

  std::size_t at = groups_at;
  // Each record takes at least its fixed part, so the file bounds what is worth reserving.
  table.groups.reserve(std::min<std::size_t>(group_count, (bytes.size() - at) / kGroupFixedSize));
  for (std::uint32_t i = 0; i < group_count; ++i) {
    if (bytes.size() - at < kGroupFixedSize) return data_error("truncated groups section");
    BaseGroup group;
    group.first_primary = read_u32(p + at);
    group.starts_block = p[at + 4] != 0;
    const std::size_t name_size = p[at + 5];
    at += kGroupFixedSize;
    if (bytes.size() - at < name_size) return data_error("truncated group name");
    const std::string_view name(reinterpret_cast<const char*>(p + at), name_size);
    if (!platform::unicode::is_valid_utf8(name)) return data_error("group name is not UTF-8");
    group.name = name;
    at += name_size;
    table.groups.push_back(std::move(group));
  }
  return table;
}

std::optional<BaseElements> base_lookup(const BaseTable& table, char32_t cp) {
  const std::optional<std::uint32_t> cell = find_cell(table, cp);
  if (!cell || *cell == kNoCell) return std::nullopt;
  // The low five bits are the count and the rest the first element: cell 101 means 5 elements from
  // element 3. A count of 0 gives an empty run, which differs from an unlisted code point.
  const std::uint32_t first = *cell >> 5;
  const std::uint32_t count = *cell & 31;
  if (std::uint64_t{first} + count > table.element_count) return std::nullopt;
  return BaseElements(table.data.data() + table.elements_at + 8 * std::size_t{first}, count);
}

}  // namespace ordinel
