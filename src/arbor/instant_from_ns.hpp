#pragma once
// A stored nanosecond count as an instant in UTC, rounding towards minus infinity so that
// counts before the epoch keep non-negative nanoseconds (-1 is -1 s + 999999999 ns).

#include <cstdint>

#include "druvo/temporal/instant.hpp"

namespace kiv {

druvo::Instant instant_from_ns(std::int64_t ns);

}  // namespace kiv
