#pragma once
// The one text form of a duration, in ISO 8601: days, then 'T' and hours, minutes and
// seconds with a decimal fraction, zero parts left out ("P1DT2H", "PT1.5S", "-PT1.5S", "P2D");
// the zero duration is "PT0S". No weeks or larger units. parse_duration reads it back.

#include <string>

#include "druvo/temporal/duration.hpp"

namespace druvo {

std::string format_duration(const Duration& duration);

}  // namespace druvo
