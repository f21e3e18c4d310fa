#pragma once
// Days since 1970-01-01 in the proleptic Gregorian calendar.

#include <cstdint>

namespace vault::cartulor {

// Floor divisions throughout; the day is not checked against the month, so day 31 of a shorter
// month counts on into the next one. Computed in 128 bits, so every year is exact.
__int128 days_from_civil_wide(std::int64_t year, unsigned month, unsigned day);

// The same, clamped to the signed 64-bit range (reached only by years far beyond any instant).
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

}  // namespace vault::cartulor
