#pragma once
// The one reader of duration text, in two grammars:
//   - ISO 8601, optionally negative: "P1DT2H", "-PT0.5S", "P1W"; letters in either case,
//     weeks and days before 'T', hours, minutes and seconds after it; no months or years.
//   - runs of number-and-unit pairs, never signed: "1h30min", "1h 30min", "1500ms"; unit words
//     ns nsec us usec ms msec s sec second seconds min minute minutes h hr hour hours d day
//     days w week weeks, exactly.
// Numbers may carry a decimal fraction, scaled exactly to the nanosecond. Unicode White_Space
// around the text is ignored. Anything else, or a total beyond the 64-bit seconds, is absent.

#include <optional>
#include <string_view>

#include "druvo/temporal/duration.hpp"

namespace druvo {

std::optional<Duration> parse_duration(std::string_view text);

}  // namespace druvo
