#pragma once
// Text made safe for XML content and attribute values.

#include <string>
#include <string_view>

namespace druvo {

// "&", "<", ">", '"' and "'" as their predefined entities; everything else, control and
// non-ASCII characters included, unchanged.
std::string escape_xml(std::string_view text);
void append_escaped_xml(std::string& out, std::string_view text);

}  // namespace druvo
