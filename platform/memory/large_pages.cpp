#include "platform/memory/large_pages.hpp"

#include <sys/mman.h>

#include <new>

namespace platform::memory {

void* map_large(std::size_t bytes) {
  void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  // Only advice: without large pages the memory is the same, filled a small page at a time.
  madvise(at, bytes, MADV_HUGEPAGE);
  return at;
}

void unmap_large(void* at, std::size_t bytes) noexcept {
  munmap(at, bytes);
}

}  // namespace platform::memory
