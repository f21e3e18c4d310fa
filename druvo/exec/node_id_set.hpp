#pragma once
// The node ids a de-duplication of one list has met. Ids index an arbor's nodes and are dense as
// a rule, so when the largest id is within a word per entry of the list's length a bit per id
// answers; otherwise an open-addressing table sized once for the list does. Either way there is
// one allocation for the whole list.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "druvo/arbor/arbor.hpp"

namespace druvo {

class NodeIdSet {
 public:
  // For at most `count` insertions of ids no larger than `largest`.
  NodeIdSet(NodeId largest, std::size_t count) {
    if (largest / 64 < count + 64) {
      bits_.assign(static_cast<std::size_t>(largest / 64) + 1, 0);
      return;
    }
    std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, count * 2));
    slots_.assign(capacity, kFree);
  }

  // Whether `node` was not in the set before.
  bool insert(NodeId node) {
    if (!bits_.empty()) {
      std::uint64_t& word = bits_[static_cast<std::size_t>(node / 64)];
      const std::uint64_t bit = std::uint64_t{1} << (node % 64);
      if ((word & bit) != 0) return false;
      word |= bit;
      return true;
    }
    if (node == kFree) {
      if (has_free_id_) return false;
      has_free_id_ = true;
      return true;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(mixed(node)) & mask;; at = (at + 1) & mask) {
      if (slots_[at] == node) return false;
      if (slots_[at] == kFree) {
        slots_[at] = node;
        return true;
      }
    }
  }

  // The largest id of `ids`, for sizing a set over them.
  template <class Ids>
  static NodeId largest_of(const Ids& ids) {
    NodeId largest = 0;
    for (NodeId id : ids) largest = std::max(largest, id);
    return largest;
  }

 private:
  static constexpr NodeId kFree = ~NodeId{0};

  // Every bit of the id reaches the low bits the table uses.
  static std::uint64_t mixed(std::uint64_t id) {
    id ^= id >> 30;
    id *= 0xbf58476d1ce4e5b9ULL;
    id ^= id >> 27;
    id *= 0x94d049bb133111ebULL;
    return id ^ (id >> 31);
  }

  std::vector<std::uint64_t> bits_;
  std::vector<NodeId> slots_;
  bool has_free_id_ = false;
};

}  // namespace druvo
