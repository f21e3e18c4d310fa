#pragma once
// Memory for the few very large lists of one call (a walk's items over a whole vault), mapped
// from the system directly and marked for large pages where the system backs them, so that
// filling it takes a fault per large page rather than one per small page. It goes back to the
// system when freed.

#include <cstddef>

namespace platform::memory {

// At least `bytes`, aligned for any object; throws std::bad_alloc when the system has none.
void* map_large(std::size_t bytes);
// `bytes` as given to map_large.
void unmap_large(void* at, std::size_t bytes) noexcept;

}  // namespace platform::memory
