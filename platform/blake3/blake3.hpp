#pragma once
// BLAKE3 digests: the name of every blob in the store.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::blake3 {

using Digest = std::array<std::uint8_t, 32>;

// Incremental hashing, for data that arrives in pieces.
class Hasher {
 public:
  Hasher();
  void update(std::string_view bytes);
  Digest finish() const;

 private:
  // Room for the C library's hasher state, kept inline so hashing allocates nothing.
  alignas(16) std::byte state_[1920];
};

Digest hash(std::string_view bytes);

}  // namespace platform::blake3
