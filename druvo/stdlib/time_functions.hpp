#pragma once
// The time pipeline functions: instants, their calendar fields and text forms, and durations.
// Calendar fields are those of the UTC day; the offset of an instant only matters to
// `datetime` and `strftime`, which keep it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

inline constexpr std::string_view kDefaultTimePattern = "%Y-%m-%dT%H:%M:%S";

enum class TimeFunction : std::uint8_t {
  Datetime,
  Epoch,
  Isoformat,
  Year,
  Month,
  Day,
  Hour,
  Minute,
  Second,
  Weekday,
  Date,
  Isodate,
  Isomonth,
  Isoweek,
  Seconds,
  Minutes,
  Hours,
  Days,
  Duration,  // also "td"
  Strptime,  // also "tp"
  Strftime,  // also "tfmt"
};

// `pattern` is the text argument of strptime and strftime, absent for the default.
Value apply_time_function(TimeFunction function, const Value& input,
                          std::optional<std::string_view> pattern, UnitResolver resolve);

}  // namespace druvo
