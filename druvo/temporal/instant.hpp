#pragma once
// One point in time, with the offset from UTC in which it was written kept for display.

#include <cstdint>
#include <optional>

namespace druvo {

struct Instant {
  std::int64_t secs = 0;    // seconds since 1970-01-01T00:00:00 UTC, whatever the offset
  std::uint32_t nanos = 0;  // 0 to 999999999
  // Minutes east of UTC as written; absent when the text named no zone. "Z" is 0, which
  // differs from absent. It never moves the moment, it only decides the text form.
  std::optional<std::int16_t> offset;

  // Field by field, the offset included; the value order compares moments only.
  friend bool operator==(const Instant&, const Instant&) = default;
};

}  // namespace druvo
