/*
 * Cuts the text into events from a single position: next looks at the character there and passes
 * control to the function for that construct. Those functions find the end of their construct
 * before they move the position past it. read_tag pushes the names of started elements on a stack,
 * and read_end_tag compares with its top and pops it. The end of the input is reported even while
 * elements are open, so a caller that needs a complete document must check open_elements then.
 */
#include "druvo/encoding/xml_pull_reader.hpp"

namespace druvo {

namespace {

bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The prefix must be given in capitals, as letters are folded in the text alone.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

XmlPullReader::XmlPullReader(std::string_view text) : text_(text) {
  // Offsets in errors still count from the start of the text, the mark's three bytes included.
  if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

std::unexpected<XmlSyntaxError> XmlPullReader::fail(std::size_t offset, std::string_view reason) {
  // Moving to the end is what makes later calls give EndOfInput. The stack is cleared too, so
  // open_elements is 0 after an error and cannot stand in for checking the error.
  pos_ = text_.size();
  open_.clear();
  return std::unexpected(XmlSyntaxError{offset, reason});
}

std::expected<XmlEvent, XmlSyntaxError> XmlPullReader::next() {
  if (pos_ >= text_.size()) return XmlEvent{XmlEventKind::EndOfInput, {}, {}};
  const char c = text_[pos_];
  if (c == '<') return read_markup();
  if (c == '&') return read_reference();
  // The run holds at least one character, since "<" and "&" were handled above.
  std::size_t end = pos_;
  while (end < text_.size() && text_[end] != '<' && text_[end] != '&') ++end;
  const std::string_view run = text_.substr(pos_, end - pos_);
  pos_ = end;
  return XmlEvent{XmlEventKind::Text, {}, run};
}

std::expected<XmlEvent, XmlSyntaxError> XmlPullReader::read_reference() {
  const std::size_t start = pos_;
  std::size_t end = start + 1;
  while (end < text_.size() && text_[end] != ';') {
    const char c = text_[end];
    // Stopping here keeps a lone "&" from reaching a distant ";": "a & b;" fails at the "&". An
    // empty name, "&;", is refused below.
    if (is_xml_space(c) || c == '<' || c == '&') break;
    ++end;
  }
  if (end >= text_.size() || text_[end] != ';' || end == start + 1) {
    return fail(start, "'&' does not start a reference");
  }
  pos_ = end + 1;
  return XmlEvent{XmlEventKind::Reference, text_.substr(start + 1, end - start - 1), {}};
}

std::expected<XmlEvent, XmlSyntaxError> XmlPullReader::read_markup() {
  const std::string_view rest = text_.substr(pos_);
  // The longer openings are tested before the general "<!" and "<?", and read_tag gets what is
  // left. "CDATA" must be in capitals, while "DOCTYPE" may be in either case.
  if (rest.starts_with("</")) return read_end_tag();
  if (rest.starts_with("<!--")) return read_delimited(XmlEventKind::Comment, 4, "-->");
  if (rest.starts_with("<![CDATA[")) return read_delimited(XmlEventKind::CData, 9, "]]>");
  if (rest.starts_with("<!") && starts_with_ignoring_case(rest.substr(2), "DOCTYPE")) {
    return read_doctype();
  }
  if (rest.starts_with("<!")) return fail(pos_, "unknown markup after '<!'");
  if (rest.starts_with("<?")) {
    // The character after "<?xml" decides, so "<?xml-stylesheet" is a processing instruction. Both
    // kinds skip just the "<?", which leaves "xml" at the front of a declaration's content.
    const bool declaration =
        rest.starts_with("<?xml") &&
        (rest.size() == 5 || is_xml_space(rest[5]) || rest.substr(5).starts_with("?>"));
    return read_delimited(
        declaration ? XmlEventKind::Declaration : XmlEventKind::ProcessingInstruction, 2, "?>");
  }
  return read_tag();
}

std::expected<XmlEvent, XmlSyntaxError> XmlPullReader::read_delimited(XmlEventKind kind,
                                                                      std::size_t skip,
                                                                      std::string_view close) {
  const std::size_t start = pos_;
  // The search starts behind the opening, so the dashes of "<!-->" do not also count as its close.
  const std::size_t end = text_.find(close, start + skip);
  if (end == std::string_view::npos) return fail(start, "markup is not closed");
  pos_ = end + close.size();
  return XmlEvent{kind, {}, text_.substr(start + skip, end - start - skip)};
}

std::expected<XmlEvent, XmlSyntaxError> XmlPullReader::read_doctype() {
  // The internal subset in brackets may hold '>' of its own declarations.
  const std::size_t start = pos_;
  const std::size_t content = start + 9;  // after "<!DOCTYPE"
  std::size_t depth = 0;
  for (std::size_t i = content; i < text_.size(); ++i) {
    const char c = text_[i];
    // Quoted literals are jumped over whole, so brackets and ">" inside them have no effect.
    if (c == '"' || c == '\'') {
      const std::size_t close = text_.find(c, i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (depth > 0) --depth;
    } else if (c == '>' && depth == 0) {
      pos_ = i + 1;
      return XmlEvent{XmlEventKind::DocType, {}, text_.substr(content, i - content)};
    }
  }
  return fail(start, "document type declaration is not closed");
}

std::expected<XmlEvent, XmlSyntaxError> XmlPullReader::read_tag() {
  const std::size_t start = pos_;
  // The tag ends at the first '>' outside a quoted attribute value.
  std::size_t end = start + 1;
  while (end < text_.size() && text_[end] != '>') {
    const char c = text_[end];
    if (c == '"' || c == '\'') {
      const std::size_t close = text_.find(c, end + 1);
      if (close == std::string_view::npos) return fail(start, "tag is not closed");
      // Now on the closing quote, which the increment below steps over.
      end = close;
    }
    ++end;
  }
  if (end >= text_.size()) return fail(start, "tag is not closed");
  std::string_view inside = text_.substr(start + 1, end - start - 1);
  // For <a/> the inside is "a/": the slash is cut off and the name is "a".
  const bool empty = inside.ends_with('/');
  if (empty) inside.remove_suffix(1);
  std::size_t name_end = 0;
  while (name_end < inside.size() && !is_xml_space(inside[name_end]) && inside[name_end] != '/') {
    ++name_end;
  }
  // Refuses "<>" and a blank directly after "<".
  if (name_end == 0) return fail(start, "tag has no name");
  const std::string_view name = inside.substr(0, name_end);
  pos_ = end + 1;
  // An empty element is not pushed, because no End event follows it.
  if (!empty) open_.push_back(name);
  return XmlEvent{empty ? XmlEventKind::Empty : XmlEventKind::Start, name, inside.substr(name_end)};
}

std::expected<XmlEvent, XmlSyntaxError> XmlPullReader::read_end_tag() {
  const std::size_t start = pos_;
  const std::size_t end = text_.find('>', start + 2);
  if (end == std::string_view::npos) return fail(start, "end tag is not closed");
  std::string_view name = text_.substr(start + 2, end - start - 2);
  while (!name.empty() && is_xml_space(name.back())) name.remove_suffix(1);
  if (open_.empty()) return fail(start, "end tag without a start tag");
  // Compared byte for byte, so </A> does not close <a>.
  if (name != open_.back()) return fail(start, "end tag names another element");
  open_.pop_back();
  pos_ = end + 1;
  return XmlEvent{XmlEventKind::End, name, {}};
}

}  // namespace druvo
