#pragma once
// Full Unicode case mapping of UTF-8 text in the root locale: "ß" upper-cases to "SS", and a
// final capital sigma lower-cases to "ς". Ill-formed input bytes come out as U+FFFD.

#include <string>
#include <string_view>

namespace platform::unicode {

std::string to_upper(std::string_view utf8);
std::string to_lower(std::string_view utf8);

}  // namespace platform::unicode
