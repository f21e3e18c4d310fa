#pragma once
// The debug texts of the query language's messages are the platform's.

#include "platform/unicode/debug_text.hpp"

namespace druvo {

using platform::unicode::append_debug_string;
using platform::unicode::debug_char;
using platform::unicode::debug_string;
using platform::unicode::is_debug_printable;

}  // namespace druvo
