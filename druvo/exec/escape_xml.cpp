/*
 * Scans text once, copying the runs between markup characters whole and putting an entity in place
 * of each such character.
 */
#include "druvo/exec/escape_xml.hpp"

namespace druvo {

void append_escaped_xml(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string_view entity;
    switch (text[at]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\'':
        entity = "&apos;";
        break;
      default:
        continue;
    }
    // In "a&b" the hit is at 1: "a" goes out, then the entity, and `plain` becomes 2, leaving "b"
    // for the final append.
    out.append(text.substr(plain, at - plain));
    out.append(entity);
    plain = at + 1;
  }
  out.append(text.substr(plain));
}

std::string escape_xml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped_xml(out, text);
  return out;
}

}  // namespace druvo
