// The embedded tables as built: they must parse (the loaders' fatal stops stay unreachable),
// keep the figures and sample weights of the generated data, and keep the properties the
// tailoring builders rely on.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ordinel/base/base_table.hpp"
#include "ordinel/base/embedded_base_table.hpp"
#include "ordinel/base/little_endian.hpp"
#include "ordinel/base/reorder_table.hpp"
#include "ordinel/data/embedded_tables.hpp"
#include "ordinel/fold/case_table.hpp"
#include "ordinel/fold/embedded_fold_table.hpp"
#include "ordinel/fold/fold_table.hpp"
#include "ordinel/fold/letter_case.hpp"

namespace ordinel {
namespace {

// A code point without an entry gives an empty list, while a listed ignorable gives one element of
// value 0. The samples below depend on that difference.
std::vector<CollationElement> lookup(char32_t cp) {
  std::vector<CollationElement> out;
  const std::optional<BaseElements> elements = base_lookup(base_table(), cp);
  if (!elements) return out;
  for (std::uint32_t i = 0; i < elements->size(); ++i) out.push_back((*elements)[i]);
  return out;
}

TEST(EmbeddedBaseTable, ParsesWithTheGeneratedFigures) {
  const std::span<const std::uint8_t> bytes = embedded_base_bin();
  // A size mismatch stops the test here, before the reads at fixed offsets below.
  ASSERT_EQ(bytes.size(), 588289u);
  const auto parsed = parse_base_table(bytes);
  ASSERT_TRUE(parsed.has_value()) << debug_collator_error(parsed.error());

  const BaseTable& table = base_table();
  EXPECT_EQ(table.data.data(), bytes.data()) << "read in place, not copied";
  EXPECT_EQ(read_u32(bytes.data() + 20), 807u);  // B
  EXPECT_EQ(table.element_count, 46123u);
  EXPECT_EQ(table.sparse_count, 337u);
  EXPECT_EQ(table.groups.size(), 175u);
  EXPECT_EQ(table.implicit_start, 0xE0000000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 8), 12), "d0a0164c5fcf");
  // The elements follow a 48-byte header, 4096 index entries of two bytes each (48 + 8192 = 8240)
  // and 807 blocks of 256 bytes, which puts them at 214832.
  EXPECT_EQ(table.elements_at, 8240u + 256u * 807u);
  // Elements take eight bytes each, so the sparse table starts at 214832 + 368984 = 583816.
  EXPECT_EQ(table.sparse_at, table.elements_at + 8u * 46123u);

  // Each of the 807 blocks is used by exactly one index entry.
  std::set<std::uint16_t> used;
  int entries = 0;
  for (std::size_t k = 0; k < 4096; ++k) {
    const std::uint16_t block = read_u16(bytes.data() + 48 + 2 * k);
    // The value 0xFFFF marks an index entry that has no block.
    if (block == 0xFFFF) continue;
    ++entries;
    EXPECT_LT(block, 807u);
    used.insert(block);
  }
  // Entries and distinct blocks must both number 807. With each block number below 807, that rules
  // out both a shared block and an unused one.
  EXPECT_EQ(entries, 807);
  EXPECT_EQ(used.size(), 807u);
}

TEST(EmbeddedBaseTable, HoldsTheSampleWeights) {
  struct Sample {
    char32_t cp;
    std::vector<CollationElement> elements;
  };
  // The letters a and A differ only in the tertiary byte, 0x05 against 0x9C. The samples with
  // empty lists have no entry and are weighed by computed implicit elements instead.
  const Sample samples[] = {
      {U'a', {make_element(0x2B000000, 0x0500, 0x05)}},
      {U'A', {make_element(0x2B000000, 0x0500, 0x9C)}},
      {U'\u00E9', {make_element(0x33000000, 0x0500, 0x05), make_element(0, 0x8800, 0x05)}},
      {U'0', {make_element(0x12000000, 0x0500, 0x05)}},
      {U'\u0301', {make_element(0, 0x8800, 0x05)}},
      {U'\0', {0}},
      {U'\U000E0001', {0}},
      {U'\U000E01EF', {0}},
      {U'\u4E00', {}},
      {U'\uAC00', {}},
      {U'\U0010FFFF', {}},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(static_cast<std::uint32_t>(s.cp));
    EXPECT_EQ(lookup(s.cp), s.elements);
  }
  // The helper returns an empty list for a missing entry, so the optional itself is checked here.
  EXPECT_FALSE(base_lookup(base_table(), U'\u4E00').has_value());
  EXPECT_EQ(lookup(U'\uFDFA').size(), 18u);
  const std::uint8_t* element_zero = base_table().data.data() + base_table().elements_at;
  EXPECT_EQ(read_u64(element_zero), 0u);
}

// Every listed code point, walked through the index and the sparse table.
TEST(EmbeddedBaseTable, KeepsThePropertiesTheTailoringsRelyOn) {
  const BaseTable& table = base_table();
  std::set<std::uint32_t> primaries;
  std::size_t listed = 0;
  std::uint32_t longest = 0;
  std::uint32_t sparse_listed = 0;
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    const std::optional<BaseElements> elements = base_lookup(table, cp);
    if (!elements) continue;
    ++listed;
    // Code points from 0x40000 up are held in the sparse table, and each one listed there must be
    // a single ignorable element.
    if (cp >= 0x40000) {
      ++sparse_listed;
      EXPECT_EQ(elements->size(), 1u);
      EXPECT_EQ((*elements)[0], 0u);
    }
    ASSERT_GE(elements->size(), 1u);
    longest = std::max(longest, elements->size());
    for (std::uint32_t i = 0; i < elements->size(); ++i) {
      const CollationElement e = (*elements)[i];
      // The lowest byte of a stored element must be zero, as the tertiary weight sits in the byte
      // above it.
      ASSERT_EQ(e & 0xFF, 0u) << "U+" << std::hex << static_cast<std::uint32_t>(cp);
      if (primary_weight(e) != 0) primaries.insert(primary_weight(e));
    }
  }
  EXPECT_EQ(listed, 46712u);
  EXPECT_EQ(sparse_listed, 337u);
  EXPECT_EQ(longest, 18u);

  // No primary may be directly followed by another, counted in its lowest non-zero byte, which
  // leaves room to insert new primaries after it. For 0x2B000000 that byte is the top one, so
  // 0x2C000000 must be absent; for 0x2A020200 the neighbour would be 0x2A020300.
  for (const std::uint32_t p : primaries) {
    if (p >= table.implicit_start) continue;
    // The search for the lowest non-zero byte ends because zero primaries were kept out of the
    // set.
    int shift = 0;
    while (((p >> shift) & 0xFF) == 0) shift += 8;
    // A byte of 0xFF has no successor without a carry into the byte above, so such a primary is
    // skipped.
    if (((p >> shift) & 0xFF) == 0xFF) continue;
    ASSERT_FALSE(primaries.contains(p + (1u << shift))) << std::hex << p;
  }

  ASSERT_FALSE(table.groups.empty());
  EXPECT_TRUE(table.groups.front().starts_block);
  // Equal neighbours are allowed because groups can share a first primary, as Hira and Kana do at
  // 0x7D040200.
  for (std::size_t i = 1; i < table.groups.size(); ++i) {
    EXPECT_LE(table.groups[i - 1].first_primary, table.groups[i].first_primary) << i;
  }
}

TEST(EmbeddedBaseTable, FormsTheThirtySevenReorderBlocks) {
  // Blocks tile the lead bytes without gaps: lead plus count gives the next lead, as in 0x2A + 55
  // = 0x61. The last one ends at 0x81 + 95 = 0xE0, the lead byte where implicit primaries begin.
  struct Block {
    std::uint8_t lead;
    std::uint32_t count;
  };
  // Blocks 1 to 37 in base order.
  const std::vector<Block> expected = {
      {0x03, 9}, {0x0C, 3}, {0x0F, 27}, {0x2A, 55}, {0x61, 1},  {0x62, 1}, {0x63, 1}, {0x64, 1},
      {0x65, 1}, {0x66, 1}, {0x67, 1},  {0x68, 1},  {0x69, 1},  {0x6A, 1}, {0x6B, 1}, {0x6C, 1},
      {0x6D, 1}, {0x6E, 1}, {0x6F, 1},  {0x70, 1},  {0x71, 1},  {0x72, 1}, {0x73, 1}, {0x74, 1},
      {0x75, 1}, {0x76, 1}, {0x77, 1},  {0x78, 1},  {0x79, 1},  {0x7A, 1}, {0x7B, 1}, {0x7C, 1},
      {0x7D, 1}, {0x7E, 1}, {0x7F, 1},  {0x80, 1},  {0x81, 95},
  };
  const std::vector<ReorderBlock> blocks = build_reorder_blocks(base_table());
  ASSERT_EQ(blocks.size(), expected.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    SCOPED_TRACE(b + 1);
    EXPECT_EQ(blocks[b].lead, expected[b].lead);
    EXPECT_EQ(blocks[b].lead_count, expected[b].count);
    // Only the first three blocks are special; the script blocks follow them.
    EXPECT_EQ(blocks[b].special, b < 3);
  }
  EXPECT_EQ(blocks[0].names, (std::vector<std::string_view>{"space", "punct"}));
  EXPECT_EQ(blocks[22].names.size(), 16u);
  EXPECT_EQ(blocks[22].names[11], "Tolong_Siki");
  EXPECT_EQ(blocks[30].names.front(), "Beria_Erfe");
  EXPECT_EQ(blocks[34].names.size(), 45u);
  EXPECT_EQ(blocks[36].names, (std::vector<std::string_view>{"Hani"}));

  // Returns 0 for an unknown name, which fails the checks below since they expect non-zero
  // primaries. The typed zero keeps both return statements at the same deduced type.
  const auto group = [](std::string_view name) {
    for (const BaseGroup& g : base_table().groups) {
      if (g.name == name) return g.first_primary;
    }
    return std::uint32_t{0};
  };
  EXPECT_EQ(group("space"), 0x03020200u);
  EXPECT_EQ(group("Latn"), 0x2A020200u);
  EXPECT_EQ(group("Copt"), 0x61600200u);
  EXPECT_EQ(group("Hira"), 0x7D040200u);
  EXPECT_EQ(group("Kana"), 0x7D040200u);
}

TEST(EmbeddedFoldTable, ParsesWithTheGeneratedFigures) {
  const std::span<const std::uint8_t> bytes = embedded_fold_bin();
  // The size is a 12-byte header plus 1512 pairs of eight bytes: 12 + 12096 = 12108.
  ASSERT_EQ(bytes.size(), 12108u);
  const auto parsed = parse_fold_table(bytes);
  ASSERT_TRUE(parsed.has_value()) << debug_collator_error(parsed.error());
  const FoldTable& table = fold_table();
  EXPECT_EQ(table.pair_count, 1512u);
  // Pair 1511 is the last one; its source comes first and its target four bytes later.
  EXPECT_EQ(read_u32(table.pairs.data() + 8 * 1511), 0x1E921u);
  EXPECT_EQ(read_u32(table.pairs.data() + 8 * 1511 + 4), 0x1E943u);
  for (std::uint32_t i = 1; i < table.pair_count; ++i) {
    // Sources must rise strictly, so no code point can have two foldings.
    ASSERT_LT(read_u32(table.pairs.data() + 8 * (i - 1)), read_u32(table.pairs.data() + 8 * i));
  }
}

TEST(EmbeddedCaseTable, ParsesAndHoldsSortedDisjointRanges) {
  const auto parsed = parse_case_table(embedded_case_bin());
  ASSERT_TRUE(parsed.has_value()) << debug_collator_error(parsed.error());
  const CaseTable& table = case_table();
  for (const auto& [ranges, count] :
       {std::pair{table.lower, table.lower_count}, std::pair{table.upper, table.upper_count}}) {
    ASSERT_GT(count, 0u);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t first = read_u32(ranges.data() + 8 * i);
      ASSERT_LE(first, read_u32(ranges.data() + 8 * i + 4));
      if (i > 0) {
        // Offset 8 * i - 4 is the last code point of the previous range. Ranges that merely touch
        // are rejected too: after one that ends at 0x5A, the next may start at 0x5C at the
        // earliest.
        ASSERT_GT(first, read_u32(ranges.data() + 8 * i - 4) + 1);
      }
    }
  }
}

}  // namespace
}  // namespace ordinel
