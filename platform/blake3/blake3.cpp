/*
 * Keeps the BLAKE3 C library's hasher state inside the object's own bytes, where the constructor
 * builds it and update and finish reach it.
 */
#include "platform/blake3/blake3.hpp"

#include <blake3.h>

#include <new>

namespace platform::blake3 {

namespace {
blake3_hasher* state(std::byte* storage) {
  return std::launder(reinterpret_cast<blake3_hasher*>(storage));
}
const blake3_hasher* state(const std::byte* storage) {
  return std::launder(reinterpret_cast<const blake3_hasher*>(storage));
}
}  // namespace

Hasher::Hasher() {
  // A library whose state outgrows the header's fixed buffer stops the build here.
  static_assert(sizeof(blake3_hasher) <= sizeof(state_));
  static_assert(alignof(blake3_hasher) <= 16);
  blake3_hasher_init(new (state_) blake3_hasher);
}

void Hasher::update(std::string_view bytes) {
  blake3_hasher_update(state(state_), bytes.data(), bytes.size());
}

// Finalizing leaves the state untouched, so updates may continue and a later call covers all bytes
// so far.
Digest Hasher::finish() const {
  Digest out{};
  blake3_hasher_finalize(state(state_), out.data(), out.size());
  return out;
}

Digest hash(std::string_view bytes) {
  Hasher hasher;
  hasher.update(bytes);
  return hasher.finish();
}

}  // namespace platform::blake3
