/*
 * Checks the XML output from its smallest piece up: the escaping of characters, the choice of
 * element names, whole values, arbor nodes with their subtrees, and last the stage that gives each
 * pipeline item an XML text as its value. The small builders at the top make the values, and
 * several tests loop over a table and name the running case in a trace. Values and nodes follow
 * different rules: a record value opens into child elements, while a record held as the content of
 * a node shows as display text. Two tests go 100000 levels deep.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "druvo/exec/escape_xml.hpp"
#include "druvo/exec/node_xml.hpp"
#include "druvo/exec/output_stages.hpp"
#include "druvo/exec/write_xml.hpp"
#include "druvo/exec/xml_element_name.hpp"
#include "druvo/value/value.hpp"
#include "tests/druvo/test_arbor.hpp"

namespace druvo {
namespace {

using testing::TestArbor;

Value text(std::string s) {
  return Value::text(std::move(s));
}
Value integer(std::int64_t n) {
  return Value::integer(n);
}
Value list(std::vector<Value> items) {
  return Value::list(std::move(items));
}
// Entries are appended in the given order and repeated names are kept, which the cases on repeated
// keys and on text between children depend on.
Value record(std::vector<std::pair<std::string, Value>> entries) {
  Value::Record out;
  for (auto& [name, value] : entries) out.push_back({std::move(name), std::move(value)});
  return Value::record(std::move(out));
}

std::string repeat(std::string_view unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Only the characters of the input are looked at, so the ampersand of an inserted entity is not
// escaped a second time. Both quote marks are replaced as well, so the result also fits inside a
// quoted attribute.
TEST(EscapeXml, ReplacesTheFivePredefinedEntitiesOnly) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a<b & \"c\" 'd' >", "a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;"},
      {"&lt;", "&amp;lt;"},  // an existing entity is text like any other
      {"<\"\">", "&lt;&quot;&quot;&gt;"},
      {"\t\x01\xC3\xA9\n", "\t\x01\xC3\xA9\n"},  // controls and non-ASCII pass through
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(escape_xml(c.input), c.expected);
  }
}

// One bad character gives up the whole name: a b becomes item, not a_b or ab. The first character
// is held to a narrower set, so digits, hyphen, dot and colon pass only after it.
TEST(XmlElementName, KeepsValidNamesAndOtherwiseGivesItem) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"a", "a"},
      {"_", "_"},
      {"Row_1-a.b:c", "Row_1-a.b:c"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // non-ASCII letters
      {"\xE5\x90\x8D\xE5\x89\x8D", "\xE5\x90\x8D\xE5\x89\x8D"},
      {"x\xD9\xA3", "x\xD9\xA3"},  // a non-ASCII decimal digit after the first character
      {"x\xC2\xBD", "x\xC2\xBD"},  // a numeric character of category No
      {"", "item"},
      {"2x", "item"},
      {"\xD9\xA3x", "item"},  // a digit first, though not an ASCII one
      {"-a", "item"},
      {".a", "item"},
      {":a", "item"},
      {"a b", "item"},
      {"a/b", "item"},
      {"a@b", "item"},
      {"a\xFF", "item"},         // invalid UTF-8
      {"\xE2\x82\xAC", "item"},  // a symbol, not a letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(xml_element_name(c.name), c.expected);
  }
}

TEST(WriteXml, Values) {
  // A list repeats its element once per entry, so an empty list writes nothing, while null still
  // writes an empty element. A record with x, @q and #text puts q in the start tag and then writes
  // x and the text in entry order. Used as text, a list is not repeated but displayed, so the
  // integers 1 and 2 give "1, 2".
  const struct {
    const char* what;
    Value value;
    const char* element;
    const char* expected;
  } cases[] = {
      {"null", Value::null(), "item", "<item></item>"},
      {"bool", Value::boolean(true), "item", "<item>true</item>"},
      {"int", integer(42), "item", "<item>42</item>"},
      {"float shown as display", Value::floating(1.0), "item", "<item>1</item>"},
      {"escaped text", text("a<b&'c'"), "item", "<item>a&lt;b&amp;&apos;c&apos;</item>"},
      {"element written as given", integer(1), "row", "<row>1</row>"},
      {"list repeats the element", list({integer(1), integer(2)}), "item",
       "<item>1</item><item>2</item>"},
      {"empty list gives nothing", list({}), "item", ""},
      {"nested lists flatten", list({list({integer(1)}), list({integer(2), list({integer(3)})})}),
       "item", "<item>1</item><item>2</item><item>3</item>"},
      {"empty record", record({}), "item", "<item></item>"},
      {"attribute, text and child",
       record({{"@id", integer(7)}, {"#text", text("a<b")}, {"x", integer(1)}}), "item",
       "<item id=\"7\">a&lt;b<x>1</x></item>"},
      {"attributes go to the start tag wherever they stand; text keeps entry order",
       record({{"x", integer(1)}, {"@q", text("say \"hi\"")}, {"#text", text("t")}}), "item",
       "<item q=\"say &quot;hi&quot;\"><x>1</x>t</item>"},
      {"attribute names are neither checked nor escaped",
       record({{"@a b", integer(1)}, {"@", integer(2)}}), "item", "<item a b=\"1\" =\"2\"></item>"},
      {"list under a key repeats the child", record({{"tag", list({text("a"), text("b")})}}),
       "item", "<item><tag>a</tag><tag>b</tag></item>"},
      {"empty list under a key", record({{"tag", list({})}}), "item", "<item></item>"},
      {"invalid keys become item", record({{"2x", integer(1)}, {"", integer(2)}}), "item",
       "<item><item>1</item><item>2</item></item>"},
      {"repeated keys", record({{"x", integer(1)}, {"x", integer(2)}}), "item",
       "<item><x>1</x><x>2</x></item>"},
      {"list as text and record as attribute show their display",
       record({{"#text", list({integer(1), integer(2)})}, {"@r", record({{"k", text("v")}})}}),
       "item", "<item r=\"{&quot;k&quot;: &quot;v&quot;}\">1, 2</item>"},
      {"nested records", record({{"a", record({{"b", record({{"@c", integer(1)}})}})}}), "item",
       "<item><a><b c=\"1\"></b></a></item>"},
      {"null child", record({{"n", Value::null()}}), "item", "<item><n></n></item>"},
      {"a list of records",
       list({record({{"@k", integer(1)}}), Value::null(), record({{"v", integer(2)}})}), "r",
       "<r k=\"1\"></r><r></r><r><v>2</v></r>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(write_xml(c.value, c.element), c.expected);
  }
}

// A writer that recursed once per level could run out of stack at this depth.
TEST(WriteXml, DeeplyNestedValues) {
  constexpr std::size_t kDepth = 100000;
  Value lists = integer(1);
  Value records = integer(1);
  for (std::size_t i = 0; i < kDepth; ++i) {
    Value::List items;
    items.push_back(std::move(lists));
    lists = Value::list(std::move(items));
    Value::Record entries;
    entries.push_back({"a", std::move(records)});
    records = Value::record(std::move(entries));
  }
  // Lists add no element of their own, so the whole nesting collapses to one item. Each record
  // level adds an element a, which makes 100000 of them inside the item named by the call, the
  // innermost holding the 1.
  EXPECT_EQ(write_xml(lists, "item"), "<item>1</item>");
  EXPECT_EQ(write_xml(records, "item"), "<item>" + repeat("<a>", kDepth - 1) + "<a>1</a>" +
                                            repeat("</a>", kDepth - 1) + "</item>");
}

// "a(b c) d e(_(f))": a=1 b=2 c=3 d=4 e=5 _=6 f=7.
class NodeXml : public ::testing::Test {
 protected:
  NodeXml() : arbor(TestArbor::from_tree("a(b c) d e(_(f))")) {
    // This text must not appear in any output, because a has children; the leaves b and c do show
    // their content.
    arbor.content(arbor.id("a"), text("hidden"))
        .content(arbor.id("a/b"), text("x & y"))
        .content(arbor.id("a/c"), list({integer(1), integer(2)}))
        .content(arbor.id("e/_/f"), record({{"k", integer(1)}}));
    // The tree takes ids 1 to 7, so the two added nodes get 8 and 9, the literals used in the
    // table of nodes. Neither name is a valid element name, so both are written as item.
    digit = arbor.add(0, "1st");
    arbor.content(digit, text("x & y"));
    spaced = arbor.add(0, "a b");
  }

  TestArbor arbor;
  NodeId digit = 0;
  NodeId spaced = 0;
};

TEST_F(NodeXml, Nodes) {
  // A nameless node is written as item when it is reached from its parent, but asked for directly
  // it gives only its children, as the root does. Content that is a record shows its escaped
  // display text, not child elements.
  const struct {
    const char* what;
    NodeId node;
    const char* expected;
  } cases[] = {
      {"children shown, own content not", 1, "<a><b>x &amp; y</b><c>1, 2</c></a>"},
      {"leaf with content", 2, "<b>x &amp; y</b>"},
      {"leaf without content", 4, "<d></d>"},
      {"nameless child below a named node", 5, "<e><item><f>{&quot;k&quot;: 1}</f></item></e>"},
      {"nameless node other than the root: only its children", 6, "<f>{&quot;k&quot;: 1}</f>"},
      {"name starting with a digit", 8, "<item>x &amp; y</item>"},
      {"name with a space", 9, "<item></item>"},
      {"root: its children's elements, nothing around them", 0,
       "<a><b>x &amp; y</b><c>1, 2</c></a><d></d><e><item><f>{&quot;k&quot;: 1}</f></item></e>"
       "<item>x &amp; y</item><item></item>"},
      {"an id the arbor does not hold", 999, ""},
  };
  // Other ids would make the literals in the table point at the wrong nodes, so the test stops
  // here.
  ASSERT_EQ(digit, 8u);
  ASSERT_EQ(spaced, 9u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(node_xml(arbor, c.node), c.expected);
  }
}

// With a name supplied there is an element in each of these cases: the root gets one around its
// children, and an unknown id gives an empty one, where node_xml gives no text at all.
TEST_F(NodeXml, ElementUnderAGivenName) {
  EXPECT_EQ(node_element(arbor, arbor.id("a"), "row"), "<row><b>x &amp; y</b><c>1, 2</c></row>");
  EXPECT_EQ(node_element(arbor, 0, "all").substr(0, 8), "<all><a>");
  EXPECT_EQ(node_element(arbor, 999, "x"), "<x></x>");
}

TEST(NodeXmlDeep, ChainOfHundredThousandNodes) {
  constexpr std::size_t kDepth = 100000;
  TestArbor arbor;
  const NodeId last = arbor.chain(0, kDepth, "n");
  arbor.content(last, text("v"));
  // A sibling after the chain shows that writing goes on at the top level once all the deep
  // elements are closed.
  arbor.add(0, "tail");
  EXPECT_EQ(node_xml(arbor, 0),
            repeat("<n>", kDepth) + "v" + repeat("</n>", kDepth) + "<tail></tail>");
}

TEST(XmlStage, RendersValuesAndBareNodes) {
  TestArbor arbor = TestArbor::from_tree("a(b) c");
  arbor.content(arbor.id("a/b"), text("1 < 2"));
  const struct {
    const char* what;
    NodeId node;
    std::optional<Value> value;
    const char* expected;
  } cases[] = {
      {"bare node with its subtree", 1, std::nullopt, "<a><b>1 &lt; 2</b></a>"},
      {"bare root", 0, std::nullopt, "<a><b>1 &lt; 2</b></a><c></c>"},
      {"value rendered instead of the node", 1, integer(5), "<item>5</item>"},
      {"null value", 1, Value::null(), "<item></item>"},
      {"list value", 3, list({integer(1), integer(2)}), "<item>1</item><item>2</item>"},
      {"empty list value", 3, list({}), ""},
      {"record value", 2, record({{"@id", integer(7)}, {"#text", text("a<b")}, {"x", integer(1)}}),
       "<item id=\"7\">a&lt;b<x>1</x></item>"},
  };
  ItemList items;
  for (const auto& c : cases) {
    PipelineItem item;
    item.node = c.node;
    // A null value counts as set and is written as an empty item; only an item without a value is
    // written from its node.
    if (c.value) item.set_value(*c.value);
    item.recalls.push_back(Recall::make("r", integer(1)));
    item.set_captures(
        std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"cap"}));
    items.push_back(std::move(item));
  }
  const ItemList out = xml_stage(std::move(items), arbor);
  // There is one output per input, even for the empty list, whose item stays with an empty text as
  // its value.
  ASSERT_EQ(out.size(), std::size(cases));
  for (std::size_t i = 0; i < out.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(out[i].node, cases[i].node);
    EXPECT_TRUE(out[i].value());
    // Dereferencing a missing value would be undefined behaviour, so go on with the next item.
    if (!out[i].value()) continue;
    EXPECT_EQ(*out[i].value(), text(cases[i].expected));
    EXPECT_EQ(out[i].recalls.size(), 1u);
    if (out[i].recalls.size() != 1u) continue;
    EXPECT_TRUE(out[i].captures());
    if (!out[i].captures()) continue;
    EXPECT_EQ(*out[i].captures(), std::vector<std::string>{"cap"});
  }
}

}  // namespace
}  // namespace druvo
