// The entry-keyed tables of the model and the tree, against std::map as the oracle, and the
// spread of their hash over ids that vary in any one byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "src/facts/entry_table.hpp"

namespace kiv {
namespace {

using vault::cartulor::EntryId;

EntryId id_with(std::size_t position, std::uint8_t value, std::uint8_t other = 0) {
  EntryId id;
  id.bytes.fill(0x5a);
  id.bytes[position] = value;
  id.bytes[(position + 7) % 16] = other;
  return id;
}

TEST(EntryTable, AgreesWithAnOrderedMapThroughGrowthAndReplacement) {
  EntryTable<std::string> table;
  EntrySet set;
  std::map<EntryId, std::string> oracle;
  // Ids that share fifteen bytes, at every byte position, so that no part of the id is assumed
  // to vary; each is entered twice, the second time replacing or kept.
  for (std::size_t position = 0; position < 16; ++position) {
    for (unsigned value = 0; value < 256; value += 3) {
      const EntryId id = id_with(position, static_cast<std::uint8_t>(value));
      const std::string text = std::to_string(position) + "/" + std::to_string(value);
      const bool fresh = !oracle.contains(id);
      EXPECT_EQ(table.insert_or_assign(id, text).second, fresh) << text;
      EXPECT_EQ(set.insert(id), fresh) << text;
      oracle.insert_or_assign(id, text);
      EXPECT_FALSE(table.try_emplace(id, "kept out").second) << text;
      EXPECT_FALSE(set.insert(id));
    }
  }
  ASSERT_EQ(table.size(), oracle.size());
  EXPECT_EQ(set.size(), oracle.size());
  for (const auto& [id, text] : oracle) {
    ASSERT_TRUE(table.contains(id));
    EXPECT_EQ(table.at(id), text);
    EXPECT_EQ(table.find(id)->second, text);
    EXPECT_TRUE(set.contains(id));
  }
  // Every pair once, in insertion order.
  std::set<EntryId> listed;
  for (const auto& [id, text] : table) EXPECT_TRUE(listed.insert(id).second) << text;
  EXPECT_EQ(listed.size(), oracle.size());
  const EntryId absent = id_with(3, 1, 1);
  EXPECT_FALSE(oracle.contains(absent));
  EXPECT_EQ(table.find(absent), table.end());
  EXPECT_FALSE(set.contains(absent));
  EXPECT_THROW((void)table.at(absent), std::out_of_range);
}

TEST(EntryTable, AReservedTableTakesItsEntriesAndAnEmptyOneFindsNothing) {
  EntryTable<int> table;
  EXPECT_EQ(table.find(id_with(0, 1)), table.end());
  EXPECT_FALSE(table.contains(id_with(0, 1)));
  table.reserve(1000);
  for (int n = 0; n < 1000; ++n) {
    table.try_emplace(id_with(static_cast<std::size_t>(n % 16), static_cast<std::uint8_t>(n),
                              static_cast<std::uint8_t>(n / 16)),
                      n);
  }
  table.reserve(10);  // never shrinks
  for (int n = 0; n < 1000; ++n) {
    const auto found =
        table.find(id_with(static_cast<std::size_t>(n % 16), static_cast<std::uint8_t>(n),
                           static_cast<std::uint8_t>(n / 16)));
    ASSERT_NE(found, table.end());
    EXPECT_EQ(found->second, n);
  }
}

TEST(EntryTable, TheHashSpreadsIdsThatDifferInAnyOneByte) {
  for (std::size_t position = 0; position < 16; ++position) {
    std::set<std::uint64_t> buckets;
    for (unsigned value = 0; value < 256; ++value) {
      buckets.insert(mix_entry_id(id_with(position, static_cast<std::uint8_t>(value))) & 1023);
    }
    // 256 ids into 1,024 buckets: a uniform hash leaves about 225 distinct; a hash that ignored
    // the byte would leave one.
    EXPECT_GT(buckets.size(), 180u) << "byte " << position;
  }
}

}  // namespace
}  // namespace kiv
