#pragma once
// The allocator of item lists. A walk over a whole arbor makes a list of a million items, and
// filling fresh memory a small page at a time costs as much as making the items, so lists of
// several megabytes take memory marked for large pages; smaller ones come from the heap. Under
// the address sanitizer every list comes from the heap, where overruns are caught.

#include <cstddef>
#include <memory>

#include "platform/memory/large_pages.hpp"

namespace druvo {

template <class T>
class ItemAllocator {
 public:
  using value_type = T;

  ItemAllocator() = default;
  template <class U>
  ItemAllocator(const ItemAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (is_large(count)) return static_cast<T*>(platform::memory::map_large(count * sizeof(T)));
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* at, std::size_t count) noexcept {
    if (is_large(count)) {
      platform::memory::unmap_large(at, count * sizeof(T));
      return;
    }
    std::allocator<T>().deallocate(at, count);
  }

  friend bool operator==(const ItemAllocator&, const ItemAllocator&) { return true; }

 private:
#if defined(__SANITIZE_ADDRESS__)
  static constexpr std::size_t kLarge = ~std::size_t{0};
#else
  static constexpr std::size_t kLarge = std::size_t{4} << 20;
#endif
  static bool is_large(std::size_t count) {
    return count >= kLarge / sizeof(T);
  }
};

}  // namespace druvo
