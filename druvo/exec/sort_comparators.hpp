#pragma once
// How two items compare in the sorting stages. Each comparator is a strict less-than for a
// stable sort, so items that compare equal keep their incoming order. Sort keys and display
// texts are computed once per item before sorting (value_sort_key resolves units then), so the
// comparators only look at what was computed.

#include <compare>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "druvo/value/value_order.hpp"
#include "ordinel/collator/collator.hpp"

namespace druvo {

// What the keyed stages order: one key per key expression of the stage, in written order,
// beside the position of the item they were computed for. The items themselves stay put while
// these small records are sorted, and are moved once into the final order.
struct KeyedItem {
  std::vector<SortKey> keys;
  bool has_null = false;  // some key is null
  std::size_t position = 0;
};

// The plain sort: by the value order of the items' values.
bool compare_by_value_order(const SortKey& a, const SortKey& b);
// The plain sort with a locale: by the collation of the values' display texts.
bool compare_by_collated_text(const ordinel::Collator& collator, std::string_view a,
                              std::string_view b);

// Key by key by the value order, as far as the shorter list reaches; the first unequal key
// decides.
std::strong_ordering compare_key_lists(std::span<const SortKey> a, std::span<const SortKey> b);

// sort_by: key lists without a null first, each part ascending.
bool compare_keys_nulls_last(const KeyedItem& a, const KeyedItem& b);
// top: greater key lists first.
bool compare_keys_descending(const KeyedItem& a, const KeyedItem& b);
// bottom: smaller key lists first.
bool compare_keys_ascending(const KeyedItem& a, const KeyedItem& b);

}  // namespace druvo
