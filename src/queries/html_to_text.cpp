/*
 * Reduces HTML to plain text in two passes. markup_to_text first copies what lies between tags,
 * putting a newline where tag_breaks_line says so, and then decodes the entities over the whole
 * result. html_to_text is the gate in front of it, deciding by the entry's extension whether the
 * scanner runs at all.
 */
#include "src/queries/html_to_text.hpp"

#include <array>
#include <utility>

#include "src/queries/text_lines.hpp"

namespace kiv {

namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Expects a name already in lower case, and matches it whole: "header" is not "head".
bool ends_a_line(std::string_view name) {
  static constexpr std::array<std::string_view, 15> kBlocks = {
      "p",  "h1", "h2",  "h3",  "h4",   "h5",    "h6",        "li",
      "tr", "br", "div", "pre", "head", "title", "blockquote"};
  for (std::string_view block : kBlocks) {
    if (name == block) return true;
  }
  return false;
}

// Whether the text between "<" and ">" stands for a line break.
bool tag_breaks_line(std::string_view inside) {
  // Trimming and lowering come first, so that "</P >" arrives as "/p" and gives the name "p".
  std::string tag(trim_text(inside));
  for (char& c : tag) c = ascii_lower(c);
  const bool closing = !tag.empty() && tag.front() == '/';
  std::size_t start = 0;
  while (start < tag.size() && tag[start] == '/') ++start;
  std::size_t end = start;
  while (end < tag.size() && is_ascii_alnum(tag[end])) ++end;
  // The name stops at the first character that is not a letter or digit, so "br/" and "br class=x"
  // both give "br".
  const std::string_view name = std::string_view(tag).substr(start, end - start);
  // An opening block tag gives no break: "<p>a</p>b" becomes "a", a newline, "b". Only br breaks
  // without a leading slash.
  return closing ? ends_a_line(name) : name == "br";
}

// Every occurrence, left to right; replaced text is not scanned again.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t found = text.find(from, pos);
    if (found == std::string_view::npos) break;
    out.append(text.substr(pos, found - pos));
    out.append(to);
    // Continues behind the match in the source, which is why the inserted text is not seen again.
    pos = found + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace

std::string markup_to_text(std::string_view text) {
  std::string out;
  std::string_view rest = text;
  for (;;) {
    const std::size_t open = rest.find('<');
    if (open == std::string_view::npos) {
      out.append(rest);
      break;
    }
    out.append(rest.substr(0, open));
    const std::size_t close = rest.find('>', open + 1);
    if (close == std::string_view::npos) break;  // an unclosed tag drops the rest
    if (tag_breaks_line(rest.substr(open + 1, close - open - 1))) out += '\n';
    rest = rest.substr(close + 1);
  }
  // "&amp;" goes last, so that "&amp;lt;" shows as "&lt;".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kEntities = {{
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&#39;", "'"},
      {"&amp;", "&"},
  }};
  // Decoding waits until the tags are gone: "&lt;b&gt;" becomes a literal "<b>" that must not be
  // taken for a tag.
  for (const auto& [entity, character] : kEntities) out = replace_all(out, entity, character);
  return out;
}

std::string html_to_text(const Model& model, const EntryId& entry, std::string_view text) {
  const auto ident = model.idents.find(entry);
  if (ident == model.idents.end() || ident->second.ext != "html") return std::string(text);
  return markup_to_text(text);
}

}  // namespace kiv
