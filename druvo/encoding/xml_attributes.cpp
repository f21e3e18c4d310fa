/*
 * Scans the inside of a tag from left to right with a single position that the skipping helpers
 * share. Complete attributes are collected as views into the tag's text, so that text must outlive
 * the result.
 */
#include "druvo/encoding/xml_attributes.hpp"

namespace druvo {

namespace {

bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::vector<XmlAttribute> parse_xml_attributes(std::string_view tag_content) {
  std::vector<XmlAttribute> attributes;
  const std::string_view text = tag_content;
  std::size_t pos = 0;
  const auto skip_space = [&] {
    while (pos < text.size() && is_xml_space(text[pos])) ++pos;
  };
  const auto skip_word = [&] {
    while (pos < text.size() && !is_xml_space(text[pos])) ++pos;
  };
  while (true) {
    skip_space();
    if (pos >= text.size()) break;
    const std::size_t name_start = pos;
    while (pos < text.size() && !is_xml_space(text[pos]) && text[pos] != '=') ++pos;
    const std::string_view name = text.substr(name_start, pos - name_start);
    skip_space();
    // An empty name here means the position is at "="; skipping that word keeps the loop moving
    // forward.
    if (name.empty() || pos >= text.size() || text[pos] != '=') {
      // A name without a value: what follows is read as the next attribute.
      if (name.empty()) skip_word();
      continue;
    }
    ++pos;
    skip_space();
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) {
      // An unquoted value is dropped up to the next blank: a=1 b="2" yields b alone.
      skip_word();
      continue;
    }
    const char quote = text[pos];
    const std::size_t close = text.find(quote, pos + 1);
    if (close == std::string_view::npos) break;
    attributes.push_back({name, text.substr(pos + 1, close - pos - 1)});
    pos = close + 1;
  }
  return attributes;
}

}  // namespace druvo
