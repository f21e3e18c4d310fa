#pragma once
// XML references: the five predefined entities and character references, nothing else.

#include <optional>
#include <string>
#include <string_view>

namespace druvo {

// The UTF-8 text of the reference written between "&" and ";": "amp", "lt", "gt", "quot",
// "apos", "#" and decimal digits or "#x" and hexadecimal digits. None for any other name and
// for a character reference to no character (zero, a surrogate, beyond U+10FFFF).
std::optional<std::string> resolve_xml_reference(std::string_view name);

// The text with every reference replaced; none when a reference does not resolve or an "&"
// is not closed by ";".
std::optional<std::string> unescape_xml(std::string_view raw);

}  // namespace druvo
