#pragma once
// The attributes of a start or empty-element tag, as the pull reader hands them over.

#include <string_view>
#include <vector>

namespace druvo {

struct XmlAttribute {
  std::string_view name;
  std::string_view raw_value;  // between the quotes, references not yet replaced
};

// Every name="value" or name='value' in order, blanks allowed around "=". A malformed attribute
// (no "=", no quotes, no closing quote, no name) is left out and reading resumes after it.
std::vector<XmlAttribute> parse_xml_attributes(std::string_view tag_content);

}  // namespace druvo
