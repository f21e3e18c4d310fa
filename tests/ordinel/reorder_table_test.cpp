#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ordinel/base/embedded_base_table.hpp"
#include "ordinel/base/reorder_table.hpp"

namespace ordinel {
namespace {

ReorderTable identity() {
  ReorderTable t;
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i);
  return t;
}

ReorderTable reorder(const std::vector<std::string>& names) {
  const auto table = build_reorder_table(base_table(), names);
  if (!table) ADD_FAILURE() << debug_tailoring_error(table.error());
  return table.value_or(identity());
}

// Lead byte -> expected new lead byte, for the listed entries only.
using Moves = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

TEST(BuildReorderTable, PermutesLeadBytesOfTheRequestedOrder) {
  struct Case {
    std::vector<std::string> names;
    Moves moves;
  };
  const Case cases[] = {
      {{}, {}},
      {{"others"}, {}},
      // Blocks 1 to 3, then Cyrillic, then Latin and Greek.
      {{"Cyrl"}, {{0x62, 0x2A}, {0x2A, 0x2B}, {0x60, 0x61}, {0x61, 0x62}, {0x63, 0x63}}},
      // Named specials give up their place at the front: Latin, then the digits.
      {{"Latn", "digit"},
       {{0x03, 0x03},
        {0x0C, 0x0C},
        {0x2A, 0x0F},
        {0x60, 0x45},
        {0x0F, 0x46},
        {0x29, 0x60},
        {0x61, 0x61}}},
      // Greek first, every unnamed block where "others" stands, Latin last before implicits.
      {{"Grek", "others", "Latn"},
       {{0x61, 0x0F + 27},
        {0x0F, 0x0F},
        {0x62, 0x2B},
        {0x81, 0x4A},
        {0x2A, 0xE0 - 55},
        {0x60, 0xDF}}},
      // A name given twice counts once.
      {{"Cyrl", "Cyrl"}, {{0x62, 0x2A}, {0x2A, 0x2B}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.names));
    const ReorderTable table = reorder(c.names);
    if (c.moves.empty()) {
      EXPECT_EQ(table, identity());
    }
    for (const auto& [from, to] : c.moves) EXPECT_EQ(table[from], to) << int{from};
    // Outside the reorder blocks nothing moves, and the table is a permutation.
    for (unsigned b : {0x00u, 0x01u, 0x02u, 0xE0u, 0xFEu, 0xFFu}) EXPECT_EQ(table[b], b);
    std::vector<bool> seen(256, false);
    for (std::uint8_t to : table) {
      EXPECT_FALSE(seen[to]) << int{to};
      seen[to] = true;
    }
  }
}

TEST(BuildReorderTable, GroupsOfOneBlockSelectTheSameBlock) {
  EXPECT_EQ(reorder({"Kana"}), reorder({"Hira"}));
  EXPECT_EQ(reorder({"Kana"})[0x7D], 0x2A);
  EXPECT_EQ(reorder({"Copt"}), reorder({"Grek"}));
}

TEST(BuildReorderTable, RefusesUnknownAndUnsupportedGroups) {
  struct Case {
    std::vector<std::string> names;
    TailoringError error;
  };
  const Case cases[] = {
      {{"Hani"}, {TailoringError::UnsupportedReorderGroup{"Hani"}}},
      {{"Latn", "Hang"}, {TailoringError::UnsupportedReorderGroup{"Hang"}}},
      {{"latn"}, {TailoringError::UnknownReorderGroup{"latn"}}},
      {{"Zzzz", "Hani"}, {TailoringError::UnknownReorderGroup{"Zzzz"}}},
      {{"Cyrl", "Others"}, {TailoringError::UnknownReorderGroup{"Others"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.names));
    const auto table = build_reorder_table(base_table(), c.names);
    EXPECT_FALSE(table.has_value());
    if (table.has_value()) continue;
    EXPECT_EQ(table.error(), c.error) << debug_tailoring_error(table.error());
  }
}

}  // namespace
}  // namespace ordinel
