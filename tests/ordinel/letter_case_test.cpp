/*
 * Checks the lowercase and uppercase lookups at two levels: is_lower_case and is_upper_case on
 * chosen code points, and parse_case_table with its property lookups on tables made in memory.
 * case_table_bytes builds those tables; the parsing test probes the edges of their ranges, then
 * feeds in damaged variants and compares the error each one gives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ordinel/fold/case_table.hpp"
#include "ordinel/fold/letter_case.hpp"
#include "tests/ordinel/table_bytes.hpp"

namespace ordinel {
namespace {

using ordinel_test::Bytes;

TEST(LetterCase, FollowsTheLowercaseAndUppercaseProperties) {
  struct Case {
    char32_t c;
    bool lower;
    bool upper;
  };
  const Case cases[] = {
      {U'a', true, false},          {U'z', true, false},          {U'A', false, true},
      {U'Z', false, true},          {U'0', false, false},         {U'_', false, false},
      {U'\u00E9', true, false},     {U'\u00C9', false, true},     {U'\u00DF', true, false},
      {U'\u01C5', false, false},                               // titlecase Dz with caron: neither
      {U'\u00AA', true, false},                                // Other_Lowercase
      {U'\u02B0', true, false},     {U'\u24B6', false, true},  // Other_Uppercase
      {U'\u13A0', false, true},     {U'\uAB70', true, false},  // Cherokee
      {U'\u0436', true, false},     {U'\u0416', false, true},     {U'\u4E00', false, false},
      {U'\uA7CD', true, false},     {U'\uA7DC', false, true},  // letters of Unicode 16
      {U'\U0001E921', false, true}, {U'\U0001E943', true, false}, {U'\U0010FFFF', false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.c));
    EXPECT_EQ(is_lower_case(c.c), c.lower);
    EXPECT_EQ(is_upper_case(c.c), c.upper);
  }
}

// Writes the magic, the version 1, the two counts and then `ranges` pairs of first and last code
// point. The counts are written as given and not checked against `ranges`, so a header can claim
// more than the body holds. Range i runs from 0x100 * i + 0x10 to 0x100 * i + 0x1F: for i = 1,
// 0x110 to 0x11F.
Bytes case_table_bytes(std::uint32_t lower, std::uint32_t upper, std::size_t ranges) {
  Bytes out = {'O', 'R', 'N', 'C'};
  ordinel_test::put_u32(out, 1);
  ordinel_test::put_u32(out, lower);
  ordinel_test::put_u32(out, upper);
  for (std::size_t i = 0; i < ranges; ++i) {
    ordinel_test::put_u32(out, static_cast<std::uint32_t>(0x100 * i + 0x10));
    ordinel_test::put_u32(out, static_cast<std::uint32_t>(0x100 * i + 0x1F));
  }
  return out;
}

TEST(ParseCaseTable, ReadsRangesAndReportsFormatErrors) {
  const Bytes bytes = case_table_bytes(2, 1, 3);
  const auto table = parse_case_table(bytes);
  ASSERT_TRUE(table.has_value());
  // Lower ranges come first, so 2 and 1 make ranges 0 and 1 lowercase and range 2 uppercase. The
  // last code point belongs to its range: 0x11F is in, 0x120 is out.
  EXPECT_FALSE(has_lowercase_property(*table, 0x0F));
  EXPECT_TRUE(has_lowercase_property(*table, 0x10));
  EXPECT_TRUE(has_lowercase_property(*table, 0x11F));
  EXPECT_FALSE(has_lowercase_property(*table, 0x120));
  EXPECT_FALSE(has_lowercase_property(*table, 0x210));
  EXPECT_TRUE(has_uppercase_property(*table, 0x210));
  EXPECT_FALSE(has_uppercase_property(*table, 0x110));

  Bytes version = bytes;
  // The version follows the four magic bytes, hence offset 4.
  ordinel_test::set_u32(version, 4, 3);
  struct Case {
    const char* what;
    Bytes input;
    std::string error;
  };
  // The header takes 16 bytes, so 15 cut it short. Counts of 2 and 2 need four ranges where three
  // follow. The sum of the two largest counts does not fit 32 bits and must still end as a
  // truncated body.
  const Case cases[] = {
      {"15 bytes", Bytes(bytes.begin(), bytes.begin() + 15),
       "case table: bad magic or truncated header"},
      {"version 3", version, "case table: unsupported version"},
      {"one range short", case_table_bytes(2, 2, 3), "case table: truncated body"},
      {"counts that overflow 32 bits", case_table_bytes(0xFFFFFFFF, 0xFFFFFFFF, 3),
       "case table: truncated body"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = parse_case_table(c.input);
    EXPECT_FALSE(parsed.has_value());
    if (parsed.has_value()) continue;
    EXPECT_EQ(parsed.error(), CollatorError{CollatorError::Data{c.error}});
  }
}

}  // namespace
}  // namespace ordinel
