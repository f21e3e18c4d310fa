#pragma once
// The one text form of an instant: local date and time in its own offset with the zone, or
// UTC without a zone when it carries none; a zoneless midnight is the date alone.

#include <string>

#include "druvo/temporal/instant.hpp"

namespace druvo {

std::string format_instant(const Instant& instant);

// The local seconds of an instant: UTC seconds moved by the offset, saturating at the 64-bit
// limits. Shared with the date patterns.
std::int64_t local_seconds(const Instant& instant);

}  // namespace druvo
