#pragma once
// The instant a call of q binds as the current time: the `now` argument when given, else one
// read of the system clock. It carries no offset from UTC.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "src/driver/driver_error.hpp"

namespace kiv {

struct BoundNow {
  std::int64_t secs = 0;
  std::uint32_t nanos = 0;  // 0 to 999999999
  bool operator==(const BoundNow&) const = default;
};

// The system clock in nanoseconds since the Unix epoch. A clock set before the epoch is a fault
// (thrown), not an error of the call.
std::int64_t now_ns();

// Seconds by floor division and the non-negative rest, for counts before the epoch too.
BoundNow split_ns(std::int64_t count);

// `now` parsed as an instant, its offset dropped (the seconds are UTC already); absent, the clock
// read once.
std::expected<BoundNow, BadNowInstant> bind_now(const std::optional<std::string>& now);

}  // namespace kiv
