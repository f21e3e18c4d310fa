/*
 * Hashes a key list by folding its keys in order into one number and settles equality key by key,
 * the two operations KeyListIndex's map relies on.
 */
#include "druvo/exec/key_list_index.hpp"

#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "druvo/exec/trail.hpp"

namespace druvo {

std::size_t hash_sort_key(const SortKey& key) {
  // The rank seeds the hash, so keys of different ranks start from different values even when
  // their payloads look alike.
  std::size_t hash = static_cast<std::size_t>(key.rank) + 1;
  switch (key.rank) {
    case SortKey::Rank::Null:
      return hash;
    case SortKey::Rank::Bool:
      return mix_hash(hash, key.flag ? 1 : 0);
    case SortKey::Rank::Number:
      // Numbers are equal under the total order exactly when their bits are.
      return mix_hash(hash, std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(key.number)));
    default:
      return mix_hash(hash, std::hash<std::string_view>{}(key.text));
  }
}

std::size_t hash_sort_keys(std::span<const SortKey> keys) {
  std::size_t hash = keys.size();
  for (const SortKey& key : keys) hash = mix_hash(hash, hash_sort_key(key));
  return hash;
}

bool same_sort_keys(std::span<const SortKey> left, std::span<const SortKey> right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (compare_sort_keys(left[i], right[i]) != 0) return false;
  }
  return true;
}

std::size_t KeyListIndex::find_or_add(std::vector<SortKey> keys, std::size_t slot) {
  // try_emplace leaves an existing entry alone: a list registered under 0 and asked for again with
  // slot 3 gives 0.
  return slots_.try_emplace(std::move(keys), slot).first->second;
}

}  // namespace druvo
