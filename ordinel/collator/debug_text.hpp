#pragma once
// Debug forms of texts and code points in the collation errors' renderings: the platform's.

#include "platform/unicode/debug_text.hpp"

namespace ordinel {

using platform::unicode::append_debug_char;
using platform::unicode::append_debug_string;

}  // namespace ordinel
