/*
 * Turns a duration into ISO 8601 text by first taking its sign and magnitude apart, then cutting
 * the seconds into days, hours, minutes and seconds and writing the non-zero parts.
 */
#include "druvo/temporal/format_duration.hpp"

#include <cstdint>

#include "druvo/text/decimal_text.hpp"

namespace druvo {

std::string format_duration(const Duration& duration) {
  const bool negative = duration.secs < 0;
  // The magnitude, in unsigned arithmetic so that the most negative secs is handled.
  std::uint64_t seconds = static_cast<std::uint64_t>(duration.secs);
  std::uint32_t nanos = duration.nanos;
  if (negative) {
    if (nanos == 0) {
      seconds = 0 - seconds;
    } else {
      // With positive nanos, a negative secs lies one further from zero than the magnitude needs:
      // secs -2, nanos 500000000 becomes 1 and 500000000, "-PT1.5S".
      seconds = static_cast<std::uint64_t>(-(duration.secs + 1));
      nanos = static_cast<std::uint32_t>(kNanosPerSecond) - nanos;
    }
  }
  const std::uint64_t days = seconds / 86400;
  const std::uint64_t hours = seconds % 86400 / 3600;
  const std::uint64_t minutes = seconds % 3600 / 60;
  seconds %= 60;

  std::string out = negative ? "-P" : "P";
  if (days != 0) {
    append_unsigned_decimal(out, days);
    out += 'D';
  }
  if (hours == 0 && minutes == 0 && seconds == 0 && nanos == 0 && days != 0) return out;
  out += 'T';
  if (hours != 0) {
    append_unsigned_decimal(out, hours);
    out += 'H';
  }
  if (minutes != 0) {
    append_unsigned_decimal(out, minutes);
    out += 'M';
  }
  // A fraction alone still needs a "0" before it, and the zero duration needs one component.
  if (seconds != 0 || nanos != 0 || (days == 0 && hours == 0 && minutes == 0)) {
    append_unsigned_decimal(out, seconds);
    append_nanos_fraction(out, nanos);
    out += 'S';
  }
  return out;
}

}  // namespace druvo
