// Entry ids and digests arrive from stored data in any layout: importers write counters,
// timestamps and constant runs anywhere in them. Every such shape must spread over a table's
// buckets, whether the table indexes by the low bits (node maps, masked open addressing) or by
// the high bits (multiplicative hashing), so lookups stay constant and loading stays linear.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "vault/cartulor/fact/entry_id.hpp"
#include "vault/hordel/hash.hpp"

namespace {

using vault::cartulor::EntryId;
using vault::hordel::Hash;

constexpr std::size_t kCount = 20000;

// Writes `value` big-endian into `width` bytes starting at `at`.
template <std::size_t N>
void put(std::array<std::uint8_t, N>& bytes, std::size_t at, std::size_t width,
         std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[at + width - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

struct Shape {
  const char* name;
  std::size_t at;     // where the varying bytes start
  std::size_t width;  // how many bytes vary
  std::uint64_t step;
};

// Linear probes needed to place every hash into a half-empty power-of-two table, the table
// indexed either by the hash's low bits or by its high bits.
std::size_t probes(const std::vector<std::size_t>& hashes, bool high_bits) {
  const std::size_t capacity = std::bit_ceil(hashes.size() * 2);
  const unsigned shift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
  std::vector<bool> used(capacity);
  std::size_t total = 0;
  for (const std::size_t hash : hashes) {
    std::size_t at =
        high_bits ? static_cast<std::size_t>(std::uint64_t{hash} >> shift) : hash & (capacity - 1);
    for (++total; used[at]; ++total) at = (at + 1) & (capacity - 1);
    used[at] = true;
  }
  return total;
}

template <class Key>
void expect_spread(const std::vector<Key>& keys, const std::string& name) {
  SCOPED_TRACE(name);
  std::vector<std::size_t> hashes;
  hashes.reserve(keys.size());
  for (const Key& key : keys) hashes.push_back(std::hash<Key>{}(key));
  // A uniform hash needs about 1.5 probes per key at half load; a flooded one needs thousands.
  EXPECT_LT(probes(hashes, false), keys.size() * 3);
  EXPECT_LT(probes(hashes, true), keys.size() * 3);

  std::unordered_set<Key> set(keys.begin(), keys.end());
  ASSERT_EQ(set.size(), keys.size());
  std::size_t longest = 0;
  for (std::size_t b = 0; b < set.bucket_count(); ++b) {
    longest = std::max(longest, set.bucket_size(b));
  }
  EXPECT_LE(longest, 12u);
}

const Shape kShapes[] = {
    {"counter in the first bytes, shared tail", 0, 4, 1},
    {"millisecond timestamp head, shared tail", 0, 6, 1},
    {"timestamps a second apart", 0, 6, 1000},
    {"counter in the last bytes, shared head", 12, 4, 1},
    {"counter in the middle", 8, 4, 1},
    {"counter across two words", 6, 4, 256},
    {"one byte and its neighbour", 14, 2, 1},
};

TEST(IdHash, EntryIdsOfEveryLayoutSpread) {
  for (const Shape& shape : kShapes) {
    std::vector<EntryId> ids(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
      ids[i].bytes[6] = 0x70;  // version 7
      ids[i].bytes[8] = 0x80;  // variant
      put(ids[i].bytes, shape.at, shape.width, (i + 1) * shape.step);
    }
    expect_spread(ids, shape.name);
  }
}

TEST(IdHash, DigestsOfEveryLayoutSpread) {
  for (const Shape& shape : kShapes) {
    std::vector<Hash> digests(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
      put(digests[i].bytes, shape.at + 16, shape.width, (i + 1) * shape.step);
    }
    expect_spread(digests, shape.name);
  }
}

// Every byte takes part: ids differing in any single byte hash apart.
TEST(IdHash, EveryByteMatters) {
  const EntryId base = *vault::cartulor::parse_entry_id("01890a5d-ac96-774b-bcce-b302099a8057");
  const std::size_t base_hash = std::hash<EntryId>{}(base);
  for (std::size_t at = 0; at < base.bytes.size(); ++at) {
    EntryId other = base;
    other.bytes[at] ^= 1;
    EXPECT_NE(std::hash<EntryId>{}(other), base_hash) << "byte " << at;
  }
}

// Ids are compared word by word; the order must stay that of their bytes (and so of their
// text), whichever byte two ids first differ in and whichever way it differs.
TEST(EntryIdOrder, IsTheOrderOfTheBytes) {
  std::vector<EntryId> ids;
  const EntryId base = *vault::cartulor::parse_entry_id("01890a5d-ac96-774b-bcce-b302099a8057");
  ids.push_back(base);
  for (std::size_t at = 0; at < base.bytes.size(); ++at) {
    for (const std::uint8_t value : {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff}) {
      EntryId other = base;
      other.bytes[at] = value;
      ids.push_back(other);
    }
  }
  for (const EntryId& a : ids) {
    for (const EntryId& b : ids) {
      const bool less = std::lexicographical_compare(a.bytes.begin(), a.bytes.end(),
                                                     b.bytes.begin(), b.bytes.end());
      EXPECT_EQ(a < b, less) << a.to_text() << " < " << b.to_text();
      EXPECT_EQ(a == b, a.bytes == b.bytes) << a.to_text() << " == " << b.to_text();
      EXPECT_EQ(a < b, a.to_text() < b.to_text()) << a.to_text() << " < " << b.to_text();
    }
  }
}

}  // namespace
