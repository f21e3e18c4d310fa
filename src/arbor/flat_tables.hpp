#pragma once
// The storage pieces of the vault arbor: an arena that keeps texts in place, and an
// open-addressing index of positions for keys the caller hashes and compares. Both allocate in a
// few large blocks, so that a tree of 100,000 jots is released in a few frees.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "vault/hordel/mix_bytes.hpp"

namespace kiv {

// Every byte of the text, through the store's mixer.
inline std::uint64_t hash_text(std::string_view text) noexcept {
  return vault::hordel::mix_bytes(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Texts copied into blocks that never move, so that the views it hands out stay valid for the
// life of the arena, moves of it included. No view it returns has a null data pointer.
class TextArena {
 public:
  std::string_view keep(std::string_view text) {
    if (text.empty()) return std::string_view("");
    if (text.size() > room_) {
      const std::size_t size = std::max(kBlock, text.size());
      blocks_.push_back(std::make_unique<char[]>(size));
      free_ = blocks_.back().get();
      room_ = size;
    }
    char* const kept = free_;
    std::memcpy(kept, text.data(), text.size());
    free_ += text.size();
    room_ -= text.size();
    return {kept, text.size()};
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t room_ = 0;
};

// Values below 2^32 - 1 (positions or node ids) found by the hash of their key. The caller
// hashes the key and says whether a value's key matches; a slot keeps the high half of its
// key's hash, so that a probe past other keys rarely compares their bytes. At most half the
// slots are used; the table grows (rehashing through the caller's hash of a held value) when a
// count given to size_for proves short.
class HashSlots {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Empties the table and makes room for `count` values.
  void size_for(std::size_t count) {
    slots_.assign(slot_count(count), Slot{});
    held_ = 0;
  }

  template <typename Matches>
  std::size_t find(std::uint64_t hash, Matches matches) const {
    const std::size_t slot = slot_of(hash, matches);
    return slot == npos ? npos : std::size_t{slots_[slot].value} - 1;
  }

  // Enters `value` for a key that the table does not hold.
  template <typename HashAt>
  void insert(std::uint64_t hash, std::size_t value, HashAt hash_at) {
    if (value >= kFull) throw std::length_error("arbor table value too large");
    if ((held_ + 1) * 2 > slots_.size()) grow(held_ + 1, hash_at);
    place(hash, value);
    ++held_;
  }

  // Puts `value` in place of the one held for the key that `matches` finds, which must exist.
  template <typename Matches>
  void replace(std::uint64_t hash, Matches matches, std::size_t value) {
    if (value >= kFull) throw std::length_error("arbor table value too large");
    const std::size_t slot = slot_of(hash, matches);
    if (slot == npos) throw std::logic_error("replaced a value the table does not hold");
    slots_[slot].value = static_cast<std::uint32_t>(value + 1);
  }

  std::size_t size() const noexcept { return held_; }

 private:
  static constexpr std::size_t kFull = 0xffffffffu;

  struct Slot {
    std::uint32_t value = 0;  // the value + 1; 0 for a free slot
    std::uint32_t tag = 0;    // the high half of the key's hash
  };

  static std::uint32_t tag_of(std::uint64_t hash) noexcept {
    return static_cast<std::uint32_t>(hash >> 32);
  }

  static std::size_t slot_count(std::size_t count) {
    if (count >= (std::size_t{1} << 30)) throw std::length_error("arbor table too large");
    return std::bit_ceil(std::max<std::size_t>(16, count * 2));
  }

  template <typename Matches>
  std::size_t slot_of(std::uint64_t hash, Matches matches) const {
    if (slots_.empty()) return npos;
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tag_of(hash);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const Slot held = slots_[slot];
      if (held.value == 0) return npos;
      if (held.tag == tag && matches(std::size_t{held.value} - 1)) return slot;
    }
  }

  void place(std::uint64_t hash, std::size_t value) noexcept {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot].value != 0) slot = (slot + 1) & mask;
    slots_[slot] = {static_cast<std::uint32_t>(value + 1), tag_of(hash)};
  }

  template <typename HashAt>
  void grow(std::size_t count, HashAt hash_at) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slot_count(count * 2), Slot{});
    for (const Slot held : old) {
      if (held.value != 0) place(hash_at(std::size_t{held.value} - 1), std::size_t{held.value} - 1);
    }
  }

  std::vector<Slot> slots_;
  std::size_t held_ = 0;
};

}  // namespace kiv
