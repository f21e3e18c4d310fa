/*
 * Checks a name code point by code point and falls back to a fixed element name when the check
 * fails. The copying and the view form share that one decision.
 */
#include "druvo/exec/xml_element_name.hpp"

#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {
namespace {

constexpr std::string_view kDefaultElement = "item";

}  // namespace

bool is_xml_name(std::string_view name) {
  namespace unicode = platform::unicode;
  if (name.empty()) return false;
  for (std::size_t at = 0; at < name.size();) {
    const unicode::DecodedCodePoint decoded = unicode::decode_code_point(name, at);
    // One malformed sequence rejects the whole name.
    if (!decoded.valid) return false;
    const char32_t c = decoded.code_point;
    // Position 0 gets only the first two tests: "a1" passes, while "1a" fails and is written as
    // "item".
    const bool allowed =
        c == U'_' || unicode::is_alphabetic(c) ||
        (at > 0 && (c == U'-' || c == U'.' || c == U':' || unicode::is_numeric_category(c)));
    if (!allowed) return false;
    at += decoded.length;
  }
  return true;
}

std::string_view xml_element_name_view(std::string_view name) {
  return is_xml_name(name) ? name : kDefaultElement;
}

std::string xml_element_name(std::string_view name) {
  return std::string(xml_element_name_view(name));
}

}  // namespace druvo
