#pragma once
// The XML text of a value: a fragment without declaration, indentation or line breaks.

#include <string>
#include <string_view>

#include "druvo/value/value.hpp"

namespace druvo {

// A list gives one element per item, all under `element` (nested lists flatten; an empty list
// gives nothing). A record gives one element: "@key" entries become attributes, "#text" entries
// text, other entries child elements named by the key. Any other value gives one element holding
// its escaped display text. `element` itself is written as given.
std::string write_xml(const Value& value, std::string_view element);

}  // namespace druvo
