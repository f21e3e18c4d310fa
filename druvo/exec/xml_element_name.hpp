#pragma once
// The element name under which XML output writes a node name or a record key.

#include <string>
#include <string_view>

namespace druvo {

// A letter (Unicode Alphabetic) or "_", then letters, digits (Unicode numeric categories), "-",
// ".", ":" and "_". Names are checked, never repaired.
bool is_xml_name(std::string_view name);

// The name itself when it is a valid XML name, otherwise (the empty name included) "item".
std::string xml_element_name(std::string_view name);

// The same choice without a copy; the view points into `name` or at a literal.
std::string_view xml_element_name_view(std::string_view name);

}  // namespace druvo
