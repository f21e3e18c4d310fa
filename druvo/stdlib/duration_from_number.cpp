/*
 * Splits seconds at the floor, so the nanoseconds count upwards even below zero: -1.5 becomes -2 s
 * and 500000000 ns.
 */
#include "druvo/stdlib/duration_from_number.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "druvo/value/coercions.hpp"

namespace druvo {

Duration duration_from_seconds(double seconds) {
  const double whole = std::floor(seconds);
  std::int64_t secs = saturating_int64(whole);
  const double fraction = (seconds - whole) * 1e9;
  // Infinite and NaN inputs leave a NaN fraction: no nanoseconds.
  std::uint32_t nanos = 0;
  if (!std::isnan(fraction)) {
    nanos = static_cast<std::uint32_t>(std::clamp(fraction, 0.0, 4294967295.0));
  }
  // Input -1e-20 has floor -1 and a fraction that rounds to 1.0, so the carry gives 0 s and 0 ns.
  if (nanos >= kNanosPerSecond) {
    nanos -= static_cast<std::uint32_t>(kNanosPerSecond);
    if (secs < std::numeric_limits<std::int64_t>::max()) ++secs;
  }
  return Duration{secs, nanos};
}

}  // namespace druvo
