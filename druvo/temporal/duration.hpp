#pragma once
// A signed length of time with nanosecond resolution: `secs` + `nanos` / 1e9 seconds, with
// `secs` rounded towards minus infinity so that `nanos` is never negative (minus one and a
// half seconds is secs -2, nanos 500000000).

#include <cstdint>
#include <optional>

namespace druvo {

struct Duration {
  std::int64_t secs = 0;
  std::uint32_t nanos = 0;  // 0 to 999999999

  friend bool operator==(const Duration&, const Duration&) = default;
};

inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// The normal form of a total in nanoseconds; absent when its seconds leave the signed 64-bit
// range.
std::optional<Duration> duration_from_nanos(__int128 total);

}  // namespace druvo
