/*
 * Builds binary tables byte by byte so that a test can state exactly what a table reader gets. The
 * put functions append little-endian integers and the two builders use them to write a header
 * followed by its body; set_u32 then lets a test overwrite one field of a finished file.
 */
#pragma once
// Small hand-made ORNB and ORNF files for the tests of the table readers.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ordinel_test {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first and drops bits above the sixteenth: 0x1234 becomes 34 12. The wider
// writers are built on this one, so they share its byte order.
inline void put_u16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32(Bytes& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}
inline void put_u64(Bytes& out, std::uint64_t v) {
  put_u32(out, static_cast<std::uint32_t>(v));
  put_u32(out, static_cast<std::uint32_t>(v >> 32));
}
// Overwrites four bytes in place, low byte first. The vector does not grow, so at + 4 must not
// exceed its size.
inline void set_u32(Bytes& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct GroupRecord {
  std::string name;
  std::uint32_t first_primary;
  bool starts_block;
};

// An ORNB file with one block per 64 code points that `entries` touches below U+40000 and a
// sparse entry for each above; each entry's elements are stored on their own.
struct BaseTableBytes {
  std::map<char32_t, std::vector<std::uint64_t>> entries;
  std::vector<GroupRecord> groups;
  std::uint32_t implicit_start = 0xE0000000;

  Bytes build() const {
    // One zero element comes first, so the elements of the first entry start at index 1.
    std::vector<std::uint64_t> elements = {0};
    std::map<char32_t, std::uint32_t> cells;
    for (const auto& [cp, list] : entries) {
      // A cell packs the start index above the low five bits, which hold the element count, so a
      // list must have fewer than 32 elements. A first entry with two elements gives 1 << 5 | 2 =
      // 34.
      cells[cp] = static_cast<std::uint32_t>(elements.size() << 5 | list.size());
      elements.insert(elements.end(), list.begin(), list.end());
    }
    // 4096 blocks of 64 code points cover everything below 0x40000. 0xFFFF marks a block that no
    // entry touches.
    std::vector<std::uint32_t> index(4096, 0xFFFF);
    std::vector<std::uint32_t> block_cells;
    for (const auto& [cp, cell] : cells) {
      if (cp >= 0x40000) continue;
      // A reference, so that the block number assigned below lands in the index. Code point 0x41
      // uses index 1 and slot 1 of its block.
      std::uint32_t& block = index[cp >> 6];
      if (block == 0xFFFF) {
        // The number is taken before the cells grow: it is the count of blocks so far, and the new
        // block starts right there. Slots without an entry keep 0xFFFFFFFF.
        block = static_cast<std::uint32_t>(block_cells.size() / 64);
        block_cells.resize(block_cells.size() + 64, 0xFFFFFFFF);
      }
      block_cells[64 * block + (cp & 63)] = cell;
    }
    Bytes out = {'O', 'R', 'N', 'B'};
    put_u32(out, 1);
    // Twelve bytes, written without a length or a terminating zero.
    for (char c : std::string("testpin00000")) out.push_back(static_cast<std::uint8_t>(c));
    put_u32(out, static_cast<std::uint32_t>(block_cells.size() / 64));
    put_u32(out, static_cast<std::uint32_t>(elements.size()));
    // Counted ahead of the body because the header holds the number of sparse entries.
    std::uint32_t sparse = 0;
    for (const auto& [cp, cell] : cells) sparse += cp >= 0x40000 ? 1 : 0;
    put_u32(out, sparse);
    put_u32(out, static_cast<std::uint32_t>(groups.size()));
    put_u32(out, implicit_start);
    put_u64(out, 0);
    for (std::uint32_t entry : index) put_u16(out, entry);
    for (std::uint32_t cell : block_cells) put_u32(out, cell);
    for (std::uint64_t e : elements) put_u64(out, e);
    // The map iterates in ascending order, so the sparse entries come out sorted by code point.
    for (const auto& [cp, cell] : cells) {
      if (cp < 0x40000) continue;
      put_u32(out, cp);
      put_u32(out, cell);
    }
    for (const GroupRecord& g : groups) {
      put_u32(out, g.first_primary);
      out.push_back(g.starts_block ? 1 : 0);
      // The length takes one byte, so a name can have at most 255 bytes.
      out.push_back(static_cast<std::uint8_t>(g.name.size()));
      out.insert(out.end(), g.name.begin(), g.name.end());
    }
    return out;
  }
};

// An ORNF file whose header claims `count` pairs (by default as many as given).
inline Bytes fold_table_bytes(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                              std::int64_t count = -1) {
  Bytes out = {'O', 'R', 'N', 'F'};
  put_u32(out, 1);
  // A negative count means the true number of pairs; zero is already a claim. The signed 64-bit
  // parameter leaves the whole 32-bit range free for false claims.
  put_u32(out,
          count < 0 ? static_cast<std::uint32_t>(pairs.size()) : static_cast<std::uint32_t>(count));
  for (const auto& [from, to] : pairs) {
    put_u32(out, from);
    put_u32(out, to);
  }
  return out;
}

}  // namespace ordinel_test
