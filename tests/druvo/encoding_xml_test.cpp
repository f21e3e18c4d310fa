/*
 * Tests XML decoding at three levels: decode_xml from text to Value, insert_child for gathering
 * repeated child names, and XmlPullReader for the sequence of events it delivers. Expected values
 * are built with the short helpers, and failure is expressed as an empty optional. The tables are
 * independent, but within one insert_child case the inserts build on each other, and the reader
 * must be asked for its events in document order.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "druvo/encoding/decode_xml.hpp"
#include "druvo/encoding/insert_child.hpp"
#include "druvo/encoding/xml_pull_reader.hpp"
#include "druvo/value/value_text.hpp"
#include "tests/druvo/printers.hpp"

namespace druvo {
namespace {

Value T(std::string text) {
  return Value::text(std::move(text));
}
Value L(std::initializer_list<Value> items) {
  return Value::list(Value::List(items));
}
Value R(std::initializer_list<RecordEntry> entries) {
  return Value::record(Value::Record(entries));
}

// Wraps inner in levels elements, so an element inside inner sits one level deeper than the count
// given.
std::string nested(std::size_t levels, std::string_view inner) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "<e>";
  text += inner;
  for (std::size_t i = 0; i < levels; ++i) text += "</e>";
  return text;
}

// An element with neither attributes nor child elements becomes its text, even if that is only
// blanks. Otherwise it becomes a record: attributes under "@name", then children, then any
// remaining text joined under "#text", so a<b/>c leaves "ac". Blanks between children are dropped,
// no-break and ideographic spaces included. The name of the root element does not appear in the
// result.
TEST(DecodeXml, Table) {
  const struct {
    std::string_view text;
    // Attributes are treated more leniently than text. An unknown reference or a bad byte makes an
    // attribute empty but fails the whole document when it stands in element text, while inside
    // CDATA the bad byte becomes U+FFFD.
    std::optional<Value> expected;  // none: the decode fails
  } cases[] = {
      // Element values.
      {"<r><a>1</a><a>2</a></r>", R({{"a", L({T("1"), T("2")})}})},
      {"<r>hi</r>", T("hi")},
      {"<r x=\"1\">hi</r>", R({{"@x", T("1")}, {"#text", T("hi")}})},
      {"<r>\n  <a>1</a>\n</r>", R({{"a", T("1")}})},
      {"<r>\xC2\xA0<a/>\xE3\x80\x80</r>", R({{"a", T("")}})},
      {"<r>   </r>", T("   ")},
      {"<r>a<b/>c</r>", R({{"b", T("")}, {"#text", T("ac")}})},
      {"<r id=\"7\"><i>1</i><j/><i>2</i><i>3</i></r>",
       R({{"@id", T("7")}, {"i", L({T("1"), T("2"), T("3")})}, {"j", T("")}})},
      {"<r><e a=\"1\" b='2'/></r>", R({{"e", R({{"@a", T("1")}, {"@b", T("2")}})}})},
      {"<ns:r ns:x=\"1\"/>", R({{"@ns:x", T("1")}})},
      {"<r/>", T("")},
      {"", Value::null()},
      {" \n<!-- only a comment -->\n", Value::null()},
      // Attributes: references replaced, a bad one empty, repeats and malformed ones left out.
      {"<r a=\"x&amp;y&#33;\"/>", R({{"@a", T("x&y!")}})},
      {"<r a=\"&nbsp;\" b=\"&amp\"/>", R({{"@a", T("")}, {"@b", T("")}})},
      {"<r a=\"\xFF\"/>", R({{"@a", T("")}})},
      {"<r a=\"1\" a=\"2\"/>", R({{"@a", T("1")}})},
      {"<r a b=\"2\" c=3 d = \"4\"/>", R({{"@b", T("2")}, {"@d", T("4")}})},
      {"<r a=\"1>2\"/>", R({{"@a", T("1>2")}})},
      // Text: references, CDATA, line ends.
      {"<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;</a>", T("<>&\"'AB\xF0\x9F\x98\x80")},
      {"<a><![CDATA[<x>&]]></a>", T("<x>&")},
      {"<a>1\r\n2\r3\xE2\x80\xA8"
       "4\xC2\x85"
       "5\r\xC2\x85"
       "6</a>",
       T("1\n2\n3\n4\n5\n6")},
      {"<a><![CDATA[1\r\n2\xFF]]></a>", T("1\r\n2\xEF\xBF\xBD")},
      {"<a>x</a  >", T("x")},
      // Markup that carries no data.
      {"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x>\">]><!-- c --><r><?pi x?>t</r>",
       T("t")},
      {"\xEF\xBB\xBF<r>bom</r>", T("bom")},
      // Failures.
      {"<a/><b/>", std::nullopt},
      {"<a>1</a><a>2</a>", std::nullopt},
      {"x<a/>", std::nullopt},
      {"<a/>x", std::nullopt},
      {"<a/>&amp;", std::nullopt},
      {"<a>", std::nullopt},
      {"<a></b>", std::nullopt},
      {"</a>", std::nullopt},
      {"<a>&nbsp;</a>", std::nullopt},
      {"<a>&#0;</a>", std::nullopt},
      {"<a>&#xD800;</a>", std::nullopt},
      {"<a>&#x110000;</a>", std::nullopt},
      {"<a>&#12a;</a>", std::nullopt},
      {"<a>a & b</a>", std::nullopt},
      {"<a>\xFF</a>", std::nullopt},
      {"<a><!-- open </a>", std::nullopt},
      {"<a><![CDATA[open</a>", std::nullopt},
      {"<a><!ELEMENT a></a>", std::nullopt},
      {"<>x</>", std::nullopt},
      {"<a x=\"1></a>", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Value> decoded = decode_xml(c.text);
    EXPECT_EQ(decoded.has_value(), c.expected.has_value())
        << (decoded ? value_to_json(*decoded) : "none");
    // Past this point both sides are present or both are absent, so the dereferences below have a
    // value to read.
    if (decoded.has_value() != c.expected.has_value()) continue;
    if (decoded) {
      EXPECT_EQ(*decoded, *c.expected) << value_to_json(*decoded);
    }
  }
}

// An empty element counts as a level of its own, so 126 wrappers around <f/> reach the limit of
// 127 and 127 wrappers exceed it. Text adds no level.
TEST(DecodeXml, NestingStopsAt127Levels) {
  EXPECT_TRUE(decode_xml(nested(127, "x")).has_value());
  EXPECT_TRUE(decode_xml(nested(126, "<f/>")).has_value());
  EXPECT_FALSE(decode_xml(nested(128, "x")).has_value());
  EXPECT_FALSE(decode_xml(nested(127, "<f/>")).has_value());
}

// The first repeat turns the value under a key into a list at the key's original place, and later
// repeats extend it: inserting a, b, a, a gives a = [1, 3, 4] followed by b = 2. A record under
// the key is wrapped as the first item, not merged.
TEST(InsertChild, GathersRepeatedKeysInPlace) {
  const struct {
    std::vector<std::pair<std::string, Value>> inserts;
    Value expected;
  } cases[] = {
      {{{"a", T("1")}, {"b", T("2")}}, R({{"a", T("1")}, {"b", T("2")}})},
      {{{"a", T("1")}, {"b", T("2")}, {"a", T("3")}, {"a", T("4")}},
       R({{"a", L({T("1"), T("3"), T("4")})}, {"b", T("2")}})},
      // A list already under the key takes the value as one more item.
      {{{"a", L({T("1")})}, {"a", T("2")}}, R({{"a", L({T("1"), T("2")})}})},
      {{{"a", R({{"x", T("1")}})}, {"a", T("2")}}, R({{"a", L({R({{"x", T("1")}}), T("2")})}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(value_to_json(c.expected));
    Value::Record plain;
    Value::Record indexed;
    // Starts empty together with the record it accompanies; positions left from an earlier case
    // would refer to another record.
    std::unordered_map<std::string, std::size_t> positions;
    // Both overloads receive the same inserts in the same order, so the one with the position map
    // must end with the same record as the one without.
    for (const auto& [key, value] : c.inserts) {
      insert_child(plain, key, value);
      insert_child(indexed, positions, key, value);
    }
    EXPECT_EQ(Value::record(plain), c.expected);
    EXPECT_EQ(Value::record(indexed), c.expected);
  }
}

// The reader hands over pieces undecoded: attributes arrive as the raw text after the name,
// leading blank included, and x&amp; arrives as a Text followed by a Reference named amp. Blanks
// before the '>' of an end tag are not part of its name.
TEST(XmlPullReader, DeliversOneEventPerConstruct) {
  XmlPullReader reader("<?xml version='1.0'?><a k='v'>x&amp;<b/><![CDATA[c]]><!--n--></a >");
  const struct {
    XmlEventKind kind;
    std::string_view name, content;
  } expected[] = {
      {XmlEventKind::Declaration, "", "xml version='1.0'"},
      {XmlEventKind::Start, "a", " k='v'"},
      {XmlEventKind::Text, "", "x"},
      {XmlEventKind::Reference, "amp", ""},
      {XmlEventKind::Empty, "b", ""},
      {XmlEventKind::CData, "", "c"},
      {XmlEventKind::Comment, "", "n"},
      {XmlEventKind::End, "a", ""},
      {XmlEventKind::EndOfInput, "", ""},
  };
  for (const auto& e : expected) {
    // Nameless events are labelled by their content; the final EndOfInput has neither, so its
    // label is blank.
    SCOPED_TRACE(e.name.empty() ? e.content : e.name);
    auto event = reader.next();
    EXPECT_TRUE(event);
    // Skips the field checks when no event came, since they would dereference an empty result.
    if (!event) continue;
    EXPECT_EQ(event->kind, e.kind);
    EXPECT_EQ(event->name, e.name);
    EXPECT_EQ(event->content, e.content);
  }
  // The end tag closes a, and <b/> must not be left counted as open.
  EXPECT_EQ(reader.open_elements(), 0u);
}

}  // namespace
}  // namespace druvo
