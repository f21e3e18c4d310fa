#pragma once
// The de-duplications keep the first of each set of equal entries of a list, and lists reach
// a million entries. This open-addressing table of indices into the caller's list does that in
// linear time without an allocation per entry; equality is the caller's.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace druvo {

class IdentityIndex {
 public:
  explicit IdentityIndex(std::size_t expected) {
    std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
    slots_.resize(capacity);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
  }

  // A hint that `hash` will be looked up soon. Lists of a million entries spread their slots
  // over a table far larger than the caches, so a lookup that is not announced a few entries
  // ahead waits for memory.
  void prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[home(hash)]); }

  // The index of an earlier entry with this hash for which `same(index)` holds; otherwise
  // `index` is recorded under `hash` and the answer is none.
  template <class Same>
  std::optional<std::size_t> find_or_add(std::size_t hash, std::size_t index, Same&& same) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    for (std::size_t at = home(hash);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.index_plus_one == 0) {
        slot = Slot{hash, index + 1};
        ++used_;
        return std::nullopt;
      }
      if (slot.hash == hash && same(slot.index_plus_one - 1)) return slot.index_plus_one - 1;
    }
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t index_plus_one = 0;  // 0 marks a free slot
  };

  // Fibonacci hashing spreads sequential node ids over the table.
  std::size_t home(std::size_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9e3779b97f4a7c15ULL) >>
                                    shift_);
  }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    --shift_;
    for (const Slot& slot : old) {
      if (slot.index_plus_one == 0) continue;
      std::size_t at = home(slot.hash);
      while (slots_[at].index_plus_one != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  unsigned shift_ = 0;
  std::size_t used_ = 0;
};

}  // namespace druvo
