/*
 * Builds a query value from XML by pulling events from a reader and keeping a stack of open
 * elements. A start tag pushes a frame filled with its attributes, text and finished children
 * gather in the top frame, and an end tag pops it, turns it into a value and inserts that into its
 * parent. The bottom frame stands for the document itself and must be alone again when the input
 * ends.
 */
#include "druvo/encoding/decode_xml.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "druvo/encoding/insert_child.hpp"
#include "druvo/encoding/xml_attributes.hpp"
#include "druvo/encoding/xml_pull_reader.hpp"
#include "druvo/encoding/xml_references.hpp"
#include "druvo/text/trim_white_space.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {

namespace {

// An open element, or at the bottom of the stack the document.
struct Frame {
  Value::Record entries;
  // Maps a key to its index in `entries`, so a repeated name is found without a scan.
  std::unordered_map<std::string, std::size_t> positions;
  std::string text;
};

// "\r\n", a lone "\r", "\r" followed by U+0085, U+0085 and U+2028 each become "\n".
void append_with_line_ends(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // At the last character i + 1 equals the size, which substr accepts, giving an empty view.
      if (text.substr(i + 1).starts_with('\n')) {
        i += 1;
      } else if (text.substr(i + 1).starts_with("\xC2\x85")) {
        i += 2;
      }
      out += '\n';
    } else if (c == '\xC2' && text.substr(i + 1).starts_with('\x85')) {
      i += 1;
      out += '\n';
    } else if (c == '\xE2' && text.substr(i + 1).starts_with("\x80\xA8")) {
      i += 2;
      out += '\n';
    } else {
      out += c;
    }
  }
}

// The attributes as "@name" entries; a repeated name keeps its first value.
Frame frame_with_attributes(std::string_view tag_content) {
  Frame frame;
  for (const XmlAttribute& attribute : parse_xml_attributes(tag_content)) {
    // Appended rather than "@" + name: GCC 12 warns falsely (-Wrestrict) on that at -O3.
    std::string key(1, '@');
    key += platform::unicode::sanitize_utf8(attribute.name);
    if (frame.positions.contains(key)) continue;
    // A value that is invalid UTF-8 or fails to unescape becomes empty text; the attribute stays
    // and decoding goes on.
    std::optional<std::string> value;
    if (platform::unicode::is_valid_utf8(attribute.raw_value)) {
      value = unescape_xml(attribute.raw_value);
    }
    // Must precede the push: size() is still the new entry's index, and `key` has not been moved
    // away.
    frame.positions.emplace(key, frame.entries.size());
    frame.entries.push_back(RecordEntry{std::move(key), Value::text(value ? *value : "")});
  }
  return frame;
}

bool is_white_space_only(std::string_view text) {
  return trim_white_space(text).empty();
}

// Without attributes or children an element is just its text, white space included, so <a>hi</a>
// gives "hi". Otherwise it is a record, and text that is not blank comes last, as "#text": <a
// x="1">hi</a> holds "@x" and "#text".
Value element_value(Frame frame) {
  if (frame.entries.empty()) return Value::text(std::move(frame.text));
  if (!is_white_space_only(frame.text)) {
    frame.entries.push_back(RecordEntry{"#text", Value::text(std::move(frame.text))});
  }
  return Value::record(std::move(frame.entries));
}

}  // namespace

std::optional<Value> decode_xml(std::string_view text) {
  XmlPullReader reader(text);
  std::vector<Frame> frames(1);
  std::size_t roots = 0;
  // Places a finished element into the frame on top, counting the document's own elements:
  // several roots fail even when they share a name and would gather into one entry.
  const auto add_element = [&](std::string_view name, Value value) {
    Frame& parent = frames.back();
    if (frames.size() == 1) ++roots;
    insert_child(parent.entries, parent.positions, platform::unicode::sanitize_utf8(name),
                 std::move(value));
  };
  while (true) {
    auto event = reader.next();
    if (!event) return std::nullopt;
    switch (event->kind) {
      case XmlEventKind::Start:
        // The document's frame counts too, so with n elements open the size is n + 1 and nesting
        // can reach exactly kMaxXmlNesting.
        if (frames.size() > kMaxXmlNesting) return std::nullopt;
        frames.push_back(frame_with_attributes(event->content));
        break;
      case XmlEventKind::Empty: {
        if (frames.size() > kMaxXmlNesting) return std::nullopt;
        Frame frame = frame_with_attributes(event->content);
        add_element(event->name, frame.entries.empty() ? Value::text("")
                                                       : Value::record(std::move(frame.entries)));
        break;
      }
      case XmlEventKind::End: {
        // With only the document's frame left there is no element to close.
        if (frames.size() == 1) return std::nullopt;
        Value value = element_value(std::move(frames.back()));
        // Popped before the insertion, so that add_element finds the parent on top.
        frames.pop_back();
        add_element(event->name, std::move(value));
        break;
      }
      case XmlEventKind::Text:
        if (!platform::unicode::is_valid_utf8(event->content)) return std::nullopt;
        append_with_line_ends(frames.back().text, event->content);
        break;
      case XmlEventKind::CData:
        // Unlike plain text, CDATA with invalid UTF-8 is sanitized instead of refused, and its
        // line ends are not converted.
        frames.back().text += platform::unicode::sanitize_utf8(event->content);
        break;
      case XmlEventKind::Reference: {
        auto replaced = resolve_xml_reference(event->name);
        if (!replaced) return std::nullopt;
        // Appended directly, so a carriage return written as a reference does not become a line
        // feed.
        frames.back().text += *replaced;
        break;
      }
      case XmlEventKind::Comment:
      case XmlEventKind::Declaration:
      case XmlEventKind::ProcessingInstruction:
      case XmlEventKind::DocType:
        break;
      case XmlEventKind::EndOfInput: {
        if (frames.size() != 1 || roots > 1) return std::nullopt;
        Frame& document = frames.front();
        // Only white space may stand outside the root element. Input without any element gives a
        // null value, not none.
        if (!is_white_space_only(document.text)) return std::nullopt;
        if (document.entries.empty()) return Value::null();
        return std::move(document.entries.front().value);
      }
    }
  }
}

}  // namespace druvo
