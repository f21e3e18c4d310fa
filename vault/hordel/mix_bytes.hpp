#pragma once
// A hash of a fixed byte string for bucket indexes. Ids and digests come from stored data whose
// layout no code may assume (counters, timestamps or constant runs in any position), so every
// byte goes through a full 64-bit mixer and any change moves the low and the high bits alike.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vault::hordel {

// The finaliser of MurmurHash3: every input bit affects every output bit.
constexpr std::uint64_t mix64(std::uint64_t value) noexcept {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53ULL;
  value ^= value >> 33;
  return value;
}

inline std::size_t mix_bytes(std::span<const std::uint8_t> bytes) noexcept {
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ bytes.size();
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    hash = mix64(hash ^ word) + 0x9e3779b97f4a7c15ULL;
  }
  if (at < bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, bytes.size() - at);
    hash = mix64(hash ^ word) + 0x9e3779b97f4a7c15ULL;
  }
  return static_cast<std::size_t>(mix64(hash));
}

}  // namespace vault::hordel
