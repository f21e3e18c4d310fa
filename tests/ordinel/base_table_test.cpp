/*
 * Tests the reader of the binary base table: parse_base_table, which checks the header and the
 * section sizes, and base_lookup, which finds a code point's elements. The fixture builds one
 * small valid image; the tests parse it as it is or copy it, change or cut single places, and look
 * at the error text or the lookup result. Offsets are written out as numbers and must follow the
 * format: a 48-byte header, 4096 two-byte index entries ending at 8240, then blocks of cells,
 * 8-byte elements, the sparse part and the group records.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ordinel/base/base_table.hpp"
#include "tests/ordinel/table_bytes.hpp"

namespace ordinel {
namespace {

using ordinel_test::BaseTableBytes;
using ordinel_test::Bytes;

// Gives one string for the case table: "parsed" on success, the text of a Data error, or the debug
// form of another error, which then shows up in the failed comparison.
std::string parse_failure(const Bytes& bytes) {
  const auto parsed = parse_base_table(bytes);
  if (parsed) return "parsed";
  const auto* data = parsed.error().get<CollatorError::Data>();
  return data != nullptr ? data->text : debug_collator_error(parsed.error());
}

// The code point's elements as a plain vector, so that absent, empty and filled entries can be
// compared with one EXPECT_EQ.
std::vector<CollationElement> elements_of(const BaseTable& table, char32_t cp) {
  std::vector<CollationElement> out;
  const std::optional<BaseElements> found = base_lookup(table, cp);
  if (!found) return {0xDEAD};  // marks "absent" apart from an empty list
  for (std::uint32_t i = 0; i < found->size(); ++i) out.push_back((*found)[i]);
  return out;
}

class BaseTableFormat : public testing::Test {
 protected:
  // The entries cover both lookup paths: code points below U+40000 go through blocks of 64, the
  // four from there on through the sparse list. a and b share a block and U+00FF needs a second
  // one, since 0x61 >> 6 = 1 and 0xFF >> 6 = 3.
  BaseTableFormat() {
    source.entries = {{U'a', {0x2B00000005000500}},
                      {U'b', {0x2C00000005000500, 0x0000000088000500}},
                      {U'\u00FF', {}},
                      {U'\U00040000', {0x3000000005000500}},
                      {U'\U000E0001', {0}},
                      {U'\U000E0100', {0x3100000005000500}},
                      {U'\U0010FFFD', {0x3200000005000500}}};
    source.groups = {{"space", 0x03020200, true}, {"Latn", 0x2A020200, true}};
    bytes = source.build();
  }

  BaseTableBytes source;
  // Parsed tables read this buffer in place, so it must stay alive and unmoved while one is in
  // use.
  Bytes bytes;
};

TEST_F(BaseTableFormat, ReportsEachFormatError) {
  // The groups are the last section. A record is six fixed bytes and the name, so "space" and
  // "Latn" take 11 and 10 bytes, counted back from the end.
  const std::size_t groups_at = bytes.size() - (6 + 5) - (6 + 4);
  struct Case {
    const char* what;
    Bytes input;
    std::string error;
  };
  std::vector<Case> cases;
  cases.push_back({"valid", bytes, "parsed"});
  // One byte short of the end of the index, 48 + 2 * 4096 = 8240.
  cases.push_back({"8239 bytes, magic right", Bytes(bytes.begin(), bytes.begin() + 8239),
                   "base table: bad magic or truncated header"});
  Bytes magic = bytes;
  magic[3] = 'F';
  cases.push_back({"wrong magic", magic, "base table: bad magic or truncated header"});
  Bytes version = bytes;
  ordinel_test::set_u32(version, 4, 2);
  cases.push_back({"version 2", version, "base table: unsupported version"});
  // 0x10000000 elements of 8 bytes would need 2 GiB.
  Bytes more_elements = bytes;
  ordinel_test::set_u32(more_elements, 24, 0x10000000);
  cases.push_back({"counts beyond the file", more_elements, "base table: truncated body"});
  // The sizes need more than 32 bits: 0xFFFFFFFF elements of 8 bytes would wrap to 0xFFFFFFF8, and
  // a wrapped sum could land inside the file.
  Bytes huge_counts = bytes;
  ordinel_test::set_u32(huge_counts, 20, 0xFFFFFFFF);
  ordinel_test::set_u32(huge_counts, 24, 0xFFFFFFFF);
  ordinel_test::set_u32(huge_counts, 28, 0xFFFFFFFF);
  cases.push_back({"counts that overflow 32 bits", huge_counts, "base table: truncated body"});
  cases.push_back({"body cut before the groups",
                   Bytes(bytes.begin(), bytes.begin() + groups_at - 1),
                   "base table: truncated body"});
  cases.push_back({"group fixed part cut", Bytes(bytes.begin(), bytes.begin() + groups_at + 5),
                   "base table: truncated groups section"});
  cases.push_back({"last group name cut", Bytes(bytes.begin(), bytes.end() - 1),
                   "base table: truncated group name"});
  // The error names the groups section, not the body: reading stops where the records run out.
  Bytes more_groups = bytes;
  ordinel_test::set_u32(more_groups, 32, 1000000);
  cases.push_back(
      {"more groups than records", more_groups, "base table: truncated groups section"});
  // The last byte of the image is the n of "Latn", and 0xFF never occurs in UTF-8.
  Bytes not_utf8 = bytes;
  not_utf8.back() = 0xFF;
  cases.push_back({"group name not UTF-8", not_utf8, "base table: group name is not UTF-8"});
  Bytes trailing = bytes;
  trailing.insert(trailing.end(), {1, 2, 3});
  cases.push_back({"bytes after the groups are ignored", trailing, "parsed"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parse_failure(c.input), c.error);
  }
}

TEST_F(BaseTableFormat, ReadsTheFieldsAndGroups) {
  const auto table = parse_base_table(bytes);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->element_count, 8u);  // element 0 and seven stored ones
  EXPECT_EQ(table->sparse_count, 4u);
  // Two blocks of 64 four-byte cells, 256 bytes each, lie between the index and the elements.
  EXPECT_EQ(table->elements_at, 8240u + 256u * 2u);
  EXPECT_EQ(table->sparse_at, table->elements_at + 8u * 8u);
  EXPECT_EQ(table->implicit_start, 0xE0000000u);
  ASSERT_EQ(table->groups.size(), 2u);
  EXPECT_EQ(table->groups[1].name, "Latn");
  EXPECT_EQ(table->groups[1].first_primary, 0x2A020200u);
  EXPECT_TRUE(table->groups[1].starts_block);
}

TEST_F(BaseTableFormat, LooksUpDenseAndSparseCodePoints) {
  const auto table = parse_base_table(bytes);
  ASSERT_TRUE(table.has_value());
  const std::vector<CollationElement> absent = {0xDEAD};
  struct Case {
    char32_t cp;
    std::vector<CollationElement> elements;
  };
  // U+3FFFF and U+40000 sit on either side of the border between blocks and sparse list. An entry
  // whose single element is 0 is present, which differs from an empty entry and from an absent
  // one.
  const Case cases[] = {
      {U'a', {0x2B00000005000500}},
      {U'b', {0x2C00000005000500, 0x0000000088000500}},
      {U'\u00FF', {}},      // listed with no elements
      {U'c', absent},       // in a block, cell 0xFFFFFFFF
      {U'\u4E00', absent},  // no block
      {U'\U0003FFFF', absent},
      {U'\U00040000', {0x3000000005000500}},
      {U'\U000E0001', {0}},
      {U'\U000E0100', {0x3100000005000500}},
      {U'\U0010FFFD', {0x3200000005000500}},
      {U'\U000E0002', absent},
      {U'\U0010FFFF', absent},
      {U'\U00040001', absent},
  };
  for (const Case& c : cases) {
    // The cast prints the code point as a number; since C++20 a char32_t cannot be streamed to a
    // char stream.
    SCOPED_TRACE(static_cast<std::uint32_t>(c.cp));
    EXPECT_EQ(elements_of(*table, c.cp), c.elements);
  }
}

// Cells and index entries that point outside their sections read as absent rather than as
// whatever bytes lie there.
TEST_F(BaseTableFormat, TreatsOutOfRangeReferencesAsAbsent) {
  Bytes block_too_far = bytes;
  // The index follows the 48-byte header with two bytes for 64 code points, so U+4E00 uses entry
  // 0x4E00 >> 6 = 312.
  block_too_far[48 + 2 * (0x4E00 >> 6)] = 2;  // there are only blocks 0 and 1
  const auto table = parse_base_table(block_too_far);
  ASSERT_TRUE(table.has_value());
  EXPECT_FALSE(base_lookup(*table, U'\u4E00').has_value());

  Bytes cell_too_far = bytes;
  // Cell of 'a' (block 0, position 0x21): element 7 with two elements runs past E = 8.
  ordinel_test::set_u32(cell_too_far, 8240 + 4 * 0x21, 7u << 5 | 2u);
  const auto table2 = parse_base_table(cell_too_far);
  ASSERT_TRUE(table2.has_value());
  EXPECT_FALSE(base_lookup(*table2, U'a').has_value());
  // The table reads the bytes in place: one element from 7 is in range.
  ordinel_test::set_u32(cell_too_far, 8240 + 4 * 0x21, 7u << 5 | 1u);
  EXPECT_TRUE(base_lookup(*table2, U'a').has_value());
}

}  // namespace
}  // namespace ordinel
