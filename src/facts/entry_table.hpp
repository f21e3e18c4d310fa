#pragma once
// Tables keyed by EntryId for the model and the tree of one call: the pairs in one vector in
// insertion order, found through an open-addressing index of positions, sized from the counts
// the listings give. Against a node-based map this saves an allocation per entry, its release
// at the end of the call, and a pointer chase per lookup.
//
// The API is the part of std::unordered_map that the model's readers use. Unlike there,
// inserting may move the pairs: references into a table hold only while nothing is inserted,
// which is how the model and the tree use them (filled first, read afterwards). Iteration is in
// insertion order, which no reader may rely on (the model's maps are unordered by contract).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "vault/cartulor/fact/entry_id.hpp"

namespace kiv {

// The id's own hash mixes all sixteen bytes, with no assumption on which of them vary, so its
// low bits make the slot.
inline std::uint64_t mix_entry_id(const vault::cartulor::EntryId& id) noexcept {
  return std::hash<vault::cartulor::EntryId>{}(id);
}

namespace entry_table_detail {

// Positions of the pairs, 1-based so that 0 marks a free slot; at most half the slots are used.
class Slots {
 public:
  template <typename KeyAt>
  std::size_t find(const vault::cartulor::EntryId& key, KeyAt key_at) const noexcept {
    if (slots_.empty()) return npos;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = mix_entry_id(key) & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t held = slots_[slot];
      if (held == 0) return npos;
      if (key_at(held - 1) == key) return held - 1;
    }
  }

  // Enters position `position` for `key`, which is not held; `count` positions are held after.
  template <typename KeyAt>
  void add(const vault::cartulor::EntryId& key, std::size_t position, std::size_t count,
           KeyAt key_at) {
    if (count * 2 > slots_.size()) grow(count, key_at);
    place(key, position);
  }

  template <typename KeyAt>
  void reserve(std::size_t count, std::size_t held, KeyAt key_at) {
    if (count * 2 > slots_.size()) grow_to(count, held, key_at);
  }

  // The slots a lookup of every held key visits, all told: about 1.5 per key while the hash
  // spreads the keys, and growing with the square of the count when it floods one region.
  template <typename KeyAt>
  std::size_t probes_to_find_all(KeyAt key_at) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    std::size_t total = 0;
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
      if (slots_[slot] == 0) continue;
      const std::size_t home = mix_entry_id(key_at(slots_[slot] - 1)) & mask;
      total += ((slot - home) & mask) + 1;
    }
    return total;
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  void place(const vault::cartulor::EntryId& key, std::size_t position) noexcept {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = mix_entry_id(key) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(position + 1);
  }

  // The new pair at position count - 1 is entered by the caller.
  template <typename KeyAt>
  void grow(std::size_t count, KeyAt key_at) {
    grow_to(count * 2, count - 1, key_at);
  }

  template <typename KeyAt>
  void grow_to(std::size_t count, std::size_t held, KeyAt key_at) {
    if (count >= (std::size_t{1} << 31)) throw std::length_error("entry table too large");
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, count * 2));
    slots_.assign(size, 0);
    for (std::size_t position = 0; position < held; ++position) place(key_at(position), position);
  }

  std::vector<std::uint32_t> slots_;
};

}  // namespace entry_table_detail

template <typename Value>
class EntryTable {
 public:
  using key_type = vault::cartulor::EntryId;
  using mapped_type = Value;
  using value_type = std::pair<key_type, Value>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  iterator begin() noexcept { return items_.begin(); }
  iterator end() noexcept { return items_.end(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }

  void reserve(std::size_t count) {
    items_.reserve(count);
    slots_.reserve(count, items_.size(), key_at());
  }

  iterator find(const key_type& key) noexcept {
    const std::size_t position = slots_.find(key, key_at());
    return position == npos ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(position);
  }
  const_iterator find(const key_type& key) const noexcept {
    const std::size_t position = slots_.find(key, key_at());
    return position == npos ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(position);
  }
  bool contains(const key_type& key) const noexcept { return slots_.find(key, key_at()) != npos; }

  Value& at(const key_type& key) {
    const auto found = find(key);
    if (found == end()) throw std::out_of_range("EntryTable::at");
    return found->second;
  }
  const Value& at(const key_type& key) const {
    const auto found = find(key);
    if (found == end()) throw std::out_of_range("EntryTable::at");
    return found->second;
  }

  template <typename... Args>
  std::pair<iterator, bool> try_emplace(const key_type& key, Args&&... args) {
    if (const auto found = find(key); found != end()) return {found, false};
    items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                        std::forward_as_tuple(std::forward<Args>(args)...));
    slots_.add(key, items_.size() - 1, items_.size(), key_at());
    return {items_.end() - 1, true};
  }

  template <typename Assigned>
  std::pair<iterator, bool> insert_or_assign(const key_type& key, Assigned&& value) {
    if (const auto found = find(key); found != end()) {
      found->second = std::forward<Assigned>(value);
      return {found, false};
    }
    return try_emplace(key, std::forward<Assigned>(value));
  }

  std::size_t probes_to_find_all() const noexcept { return slots_.probes_to_find_all(key_at()); }

 private:
  static constexpr std::size_t npos = entry_table_detail::Slots::npos;

  auto key_at() const noexcept {
    return [this](std::size_t position) -> const key_type& { return items_[position].first; };
  }

  std::vector<value_type> items_;
  entry_table_detail::Slots slots_;
};

// A set of ids on the same index.
class EntrySet {
 public:
  using key_type = vault::cartulor::EntryId;
  using const_iterator = std::vector<key_type>::const_iterator;

 private:
  // Defined before its first use, which a deduced return type needs outside a template.
  auto key_at() const noexcept {
    return [this](std::size_t position) -> const key_type& { return items_[position]; };
  }

 public:
  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }

  void reserve(std::size_t count) {
    items_.reserve(count);
    slots_.reserve(count, items_.size(), key_at());
  }
  bool contains(const key_type& key) const noexcept {
    return slots_.find(key, key_at()) != entry_table_detail::Slots::npos;
  }
  bool insert(const key_type& key) {
    if (contains(key)) return false;
    items_.push_back(key);
    slots_.add(key, items_.size() - 1, items_.size(), key_at());
    return true;
  }

  std::size_t probes_to_find_all() const noexcept { return slots_.probes_to_find_all(key_at()); }

 private:
  std::vector<key_type> items_;
  entry_table_detail::Slots slots_;
};

}  // namespace kiv
