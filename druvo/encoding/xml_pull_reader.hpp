#pragma once
// A small XML pull reader, made for the decode function's rules rather than for validation:
// it delivers each tag, text run, reference, CDATA section, comment, declaration, processing
// instruction and document type declaration as one event, checks that every end tag names the
// element it closes (blanks after the name allowed), and refuses an "&" that does not start a
// reference. Names, attributes and entities are not checked beyond that; a byte-order mark at
// the start is skipped. Event texts are views into the input.

#include <cstddef>
#include <expected>
#include <string_view>
#include <vector>

namespace druvo {

enum class XmlEventKind {
  Start,                  // <name attributes>
  End,                    // </name>
  Empty,                  // <name attributes/>
  Text,                   // raw character data up to the next "<" or "&"
  CData,                  // <![CDATA[content]]>
  Reference,              // &name;
  Comment,                // <!--content-->
  Declaration,            // <?xml content?>
  ProcessingInstruction,  // <?content?>
  DocType,                // <!DOCTYPE content>
  EndOfInput,
};

struct XmlEvent {
  XmlEventKind kind;
  // The element name (Start, End, Empty) or the reference name (Reference).
  std::string_view name;
  // The attribute part of a start or empty-element tag, or the content of the other kinds.
  std::string_view content;
};

struct XmlSyntaxError {
  std::size_t offset;  // of the markup or reference that is wrong
  std::string_view reason;
};

class XmlPullReader {
 public:
  explicit XmlPullReader(std::string_view text);

  // After an error or EndOfInput, further calls give EndOfInput.
  std::expected<XmlEvent, XmlSyntaxError> next();

  // Elements started and not yet ended.
  std::size_t open_elements() const { return open_.size(); }

 private:
  std::expected<XmlEvent, XmlSyntaxError> read_markup();
  std::expected<XmlEvent, XmlSyntaxError> read_reference();
  std::expected<XmlEvent, XmlSyntaxError> read_tag();
  std::expected<XmlEvent, XmlSyntaxError> read_end_tag();
  std::expected<XmlEvent, XmlSyntaxError> read_delimited(XmlEventKind kind, std::size_t skip,
                                                         std::string_view close);
  std::expected<XmlEvent, XmlSyntaxError> read_doctype();
  std::unexpected<XmlSyntaxError> fail(std::size_t offset, std::string_view reason);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<std::string_view> open_;
};

}  // namespace druvo
