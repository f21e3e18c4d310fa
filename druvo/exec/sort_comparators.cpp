/*
 * Turns three-way comparisons of precomputed keys and texts into the less-than answers that
 * sorting needs. The keyed comparators all rest on one list comparison and differ in null handling
 * and operand order.
 */
#include "druvo/exec/sort_comparators.hpp"

#include <algorithm>

namespace druvo {

bool compare_by_value_order(const SortKey& a, const SortKey& b) {
  return compare_sort_keys(a, b) < 0;
}

bool compare_by_collated_text(const ordinel::Collator& collator, std::string_view a,
                              std::string_view b) {
  return collator.compare(a, b) < 0;
}

std::strong_ordering compare_key_lists(std::span<const SortKey> a, std::span<const SortKey> b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const std::strong_ordering order = compare_sort_keys(a[i], b[i]);
    if (order != 0) return order;
  }
  // A list equals its own prefix: keys (1, 2) and (1) compare equal.
  return std::strong_ordering::equal;
}

bool compare_keys_nulls_last(const KeyedItem& a, const KeyedItem& b) {
  // When just one side has a null, a comes first exactly if the null is in b.
  if (a.has_null != b.has_null) return b.has_null;
  return compare_key_lists(a.keys, b.keys) < 0;
}

bool compare_keys_descending(const KeyedItem& a, const KeyedItem& b) {
  return compare_key_lists(b.keys, a.keys) < 0;
}

bool compare_keys_ascending(const KeyedItem& a, const KeyedItem& b) {
  return compare_key_lists(a.keys, b.keys) < 0;
}

}  // namespace druvo
