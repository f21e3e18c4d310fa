#pragma once
// The English names of the date patterns; the first three letters of each name serve as its
// abbreviation. No locale is consulted.

#include <array>
#include <string_view>

namespace druvo {

// Index 0 is Monday.
inline constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

inline constexpr std::array<std::string_view, 2> kMeridiemMarkers = {"AM", "PM"};

}  // namespace druvo
