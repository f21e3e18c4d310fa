/*
 * Turns a requested order of group names into a map from old to new lead byte.
 * build_reorder_blocks gathers the table's groups into blocks, which move as a whole, so naming
 * one group also moves those that share its block. build_reorder_table resolves the names to
 * blocks, settles the order of all blocks, then deals out lead bytes in that order from the first
 * block's lead. The block names are views into the table, which must outlive the blocks.
 */
#include "ordinel/base/reorder_table.hpp"

#include <algorithm>
#include <cstddef>

namespace ordinel {

namespace {

constexpr std::string_view kOthers = "others";

bool is_special_group(std::string_view name) {
  return name == "space" || name == "punct" || name == "symbol" || name == "currency" ||
         name == "digit";
}

std::uint8_t lead_byte(std::uint32_t primary) {
  return static_cast<std::uint8_t>(primary >> 24);
}

// The block carrying a group of this name, or blocks.size().
std::size_t find_block(const std::vector<ReorderBlock>& blocks, std::string_view name) {
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (std::ranges::find(blocks[b].names, name) != blocks[b].names.end()) return b;
  }
  return blocks.size();
}

}  // namespace

std::vector<ReorderBlock> build_reorder_blocks(const BaseTable& table) {
  std::vector<ReorderBlock> blocks;
  for (const BaseGroup& group : table.groups) {
    // The first group opens a block even without the flag, so back() below has one to use.
    if (group.starts_block || blocks.empty()) {
      blocks.emplace_back();
      blocks.back().lead = lead_byte(group.first_primary);
    }
    ReorderBlock& block = blocks.back();
    block.names.push_back(group.name);
    block.special = block.special || is_special_group(group.name);
  }
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // The end is exclusive: leads 0x10 and 0x14 give the first block 4 lead bytes.
    const unsigned end =
        b + 1 < blocks.size() ? blocks[b + 1].lead : lead_byte(table.implicit_start);
    // Out-of-order leads would make the count negative; such a block moves nothing.
    blocks[b].lead_count = end > blocks[b].lead ? end - blocks[b].lead : 0;
  }
  return blocks;
}

std::expected<ReorderTable, TailoringError> build_reorder_table(
    const BaseTable& table, std::span<const std::string> names) {
  const std::vector<ReorderBlock> blocks = build_reorder_blocks(table);
  const std::size_t none = blocks.size();

  // The block of each requested name, `none` for "others".
  std::vector<std::size_t> requested;
  std::vector<bool> named(blocks.size(), false);
  requested.reserve(names.size());
  for (const std::string& name : names) {
    if (name == kOthers) {
      requested.push_back(none);
      continue;
    }
    if (name == "Hani" || name == "Hang") {
      return std::unexpected(TailoringError{TailoringError::UnsupportedReorderGroup{name}});
    }
    const std::size_t block = find_block(blocks, name);
    if (block == none) {
      return std::unexpected(TailoringError{TailoringError::UnknownReorderGroup{name}});
    }
    requested.push_back(block);
    // Marked for the whole list before any block is placed, so "others" also leaves out blocks
    // named after it.
    named[block] = true;
  }

  std::vector<std::size_t> order;
  order.reserve(blocks.size());
  std::vector<bool> placed(blocks.size(), false);
  const auto place = [&](std::size_t b) {
    // A repeated name, or a second name from the same block, keeps the first position.
    if (placed[b]) return;
    placed[b] = true;
    order.push_back(b);
  };
  // Special blocks that were not named go first, in base order.
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (blocks[b].special && !named[b]) place(b);
  }
  for (const std::size_t r : requested) {
    if (r != none) {
      place(r);
      continue;
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      if (!blocks[b].special && !named[b]) place(b);
    }
  }
  // Without "others", the blocks still missing follow here in base order.
  for (std::size_t b = 0; b < blocks.size(); ++b) place(b);

  ReorderTable result;
  // Starts as the identity, so lead bytes outside the blocks keep their value.
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = static_cast<std::uint8_t>(i);
  if (blocks.empty()) return result;
  // With blocks at 3 (two bytes) and 5 (one byte) in swapped order, 5 becomes 3, 3 becomes 4 and 4
  // becomes 5.
  unsigned next = blocks.front().lead;
  for (const std::size_t b : order) {
    const ReorderBlock& block = blocks[b];
    for (unsigned k = 0; k < block.lead_count; ++k) {
      const unsigned from = block.lead + k;
      const unsigned to = next + k;
      // Only reachable with leads that overrun the byte range, which no valid table has.
      if (from > 0xFF || to > 0xFF) break;
      result[from] = static_cast<std::uint8_t>(to);
    }
    next += block.lead_count;
  }
  return result;
}

}  // namespace ordinel
