#pragma once
// Finding equal key lists in one pass: the keyed de-duplication, the groups and the partitions
// all ask "which earlier key list equals this one under the value order?". Keys are compared as
// SortKeys, whose equality is exactly the value order's (1, 1.0 and the text "1" are one key), so
// they can be hashed. The index only answers membership; callers keep their own creation order.

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

#include "druvo/value/value_order.hpp"

namespace druvo {

// Consistent with compare_sort_keys: equal keys hash alike.
std::size_t hash_sort_key(const SortKey& key);
std::size_t hash_sort_keys(std::span<const SortKey> keys);
bool same_sort_keys(std::span<const SortKey> left, std::span<const SortKey> right);

class KeyListIndex {
 public:
  // The slot registered for a key list equal to `keys`; when there is none, `keys` is
  // registered under `slot` and `slot` comes back.
  std::size_t find_or_add(std::vector<SortKey> keys, std::size_t slot);

 private:
  struct Hash {
    std::size_t operator()(const std::vector<SortKey>& keys) const { return hash_sort_keys(keys); }
  };
  struct Equal {
    bool operator()(const std::vector<SortKey>& left, const std::vector<SortKey>& right) const {
      return same_sort_keys(left, right);
    }
  };

  std::unordered_map<std::vector<SortKey>, std::size_t, Hash, Equal> slots_;
};

}  // namespace druvo
