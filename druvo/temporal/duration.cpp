/*
 * Splits a nanosecond total by truncating division, then borrows one second for a negative
 * remainder: -1 becomes secs -1, nanos 999999999.
 */
#include "druvo/temporal/duration.hpp"

namespace druvo {

std::optional<Duration> duration_from_nanos(__int128 total) {
  __int128 secs = total / kNanosPerSecond;
  __int128 nanos = total % kNanosPerSecond;
  if (nanos < 0) {
    nanos += kNanosPerSecond;
    secs -= 1;
  }
  if (secs > INT64_MAX || secs < INT64_MIN) return std::nullopt;
  return Duration{static_cast<std::int64_t>(secs), static_cast<std::uint32_t>(nanos)};
}

}  // namespace druvo
