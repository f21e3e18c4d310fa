#pragma once
// Unicode Normalization Form C of UTF-8 text (vault paths are compared in NFC).

#include <string>
#include <string_view>

namespace platform::unicode {

// Ill-formed input bytes come out as U+FFFD.
std::string to_nfc(std::string_view utf8);

// False for ill-formed UTF-8.
bool is_nfc(std::string_view utf8);

}  // namespace platform::unicode
