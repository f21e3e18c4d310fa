#pragma once
// A number of seconds as a duration: the floor in whole seconds (saturating at the 64-bit
// limits, NaN as 0) and the fraction in nanoseconds, truncated. Should the fraction round up
// to a full second, that second is carried rather than kept as 1000000000 ns.

#include "druvo/temporal/duration.hpp"

namespace druvo {

Duration duration_from_seconds(double seconds);

}  // namespace druvo
