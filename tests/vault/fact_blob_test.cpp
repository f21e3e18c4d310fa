/*
 * Checks how fact blobs are read, from raw JSON text to a validated fact, and how a body is
 * written back as compact text. The blob tests build a text with one member changed or dropped and
 * compare the whole refusal message, since callers see that text. The tests after them call the
 * separate rules directly: entry ids, kinds, numbers in a body and the exact output bytes. Where a
 * rule applies to nested values, the inputs nest deeply enough to show the order of the walk and
 * its limits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/parse.hpp"
#include "vault/cartulor/fact/check_body_numbers.hpp"
#include "vault/cartulor/fact/compact_body_text.hpp"
#include "vault/cartulor/fact/entry_id.hpp"
#include "vault/cartulor/fact/parse_fact_blob.hpp"
#include "vault/cartulor/fact/validate_kind.hpp"

namespace {

using vault::cartulor::parse_entry_id;
using vault::cartulor::parse_fact_blob;
using vault::cartulor::VaultError;

// The 7 that opens the third group is the version digit that parse_entry_id requires.
constexpr const char* kEntry = "01890a5d-ac96-774b-bcce-b302099a8057";

// A fact blob with the given members in place of the defaults (an empty value drops a member).
std::string blob(std::string type = R"("fact")", std::string version = "1",
                 std::string kind = R"("kiv/jot")",
                 std::string entry = std::string("\"") + kEntry + "\"",
                 std::string body = R"({"a":1})") {
  // Values are pasted in as raw JSON, so a string argument has to bring its own quotes, and a
  // caller can pass a wrong type or a number spelled in an unusual way.
  std::string out = "{";
  const std::pair<const char*, std::string*> members[] = {
      {"type", &type}, {"version", &version}, {"kind", &kind}, {"entry", &entry}, {"body", &body}};
  for (const auto& [key, value] : members) {
    if (value->empty()) continue;
    // Only the opening brace is there before the first member written, so the test on size puts
    // the comma right even when "type" is the member dropped.
    if (out.size() > 1) out += ',';
    out += std::string("\"") + key + "\":" + *value;
  }
  return out + "}";
}

// Arrays and objects nested `levels` deep, the blob's own object counted (levels >= 3).
std::string nested(std::size_t levels) {
  // The blob and its body are two levels, and the arrays supply the other levels - 2. For example,
  // 127 gives 125 arrays inside the two objects.
  return blob(R"("fact")", "1", R"("kiv/jot")", std::string("\"") + kEntry + "\"",
              R"({"x":)" + std::string(levels - 2, '[') + std::string(levels - 2, ']') + "}");
}

// Version has to be the integer 1: both 1.0 and "1" are refused. In the body {"a":[1,[2,1.5],2.5]}
// the message names 1.5, because the inner array is walked before the later 2.5. The number is
// printed from its parsed value, so 1e2 shows as 100.0.
TEST(ParseFactBlob, RefusalsInRuleOrder) {
  const struct {
    std::string text;
    std::string message;  // after "malformed: "
  } cases[] = {
      {"[]", "fact blob is not an object"},
      {R"("fact")", "fact blob is not an object"},
      {blob(""), "fact blob: type != \"fact\""},
      {blob(R"("state")"), "fact blob: type != \"fact\""},
      {blob(R"(["fact"])"), "fact blob: type != \"fact\""},
      {blob(R"("fact")", ""), "fact blob: version != 1"},
      {blob(R"("fact")", "1.0"), "fact blob: version != 1"},
      {blob(R"("fact")", R"("1")"), "fact blob: version != 1"},
      {blob(R"("fact")", "2"), "fact blob: version != 1"},
      {blob(R"("fact")", "1", ""), "fact blob: missing kind"},
      {blob(R"("fact")", "1", "7"), "fact blob: missing kind"},
      {blob(R"("fact")", "1", R"("kiv/jot/x")"), "invalid fact kind: kiv/jot/x"},
      {blob(R"("fact")", "1", R"("/jot")"), "invalid fact kind: /jot"},
      {blob(R"("fact")", "1", R"("kiv/")"), "invalid fact kind: kiv/"},
      {blob(R"("fact")", "1", R"("kiv_x/jot")"), "invalid fact kind: kiv_x/jot"},
      {blob(R"("fact")", "1", R"("kiv/jot")", "5"), "fact blob: bad entry id"},
      {blob(R"("fact")", "1", R"("kiv/jot")", ""), "fact blob: bad entry id"},
      {blob(R"("fact")", "1", R"("kiv/jot")", R"("01890a5d-ac96-474b-bcce-b302099a8057")"),
       "fact blob: bad entry id"},
      {blob(R"("fact")", "1", R"("kiv/jot")", std::string("\"") + kEntry + "\"", ""),
       "fact blob: body is not an object"},
      {blob(R"("fact")", "1", R"("kiv/jot")", std::string("\"") + kEntry + "\"", "[]"),
       "fact blob: body is not an object"},
      {blob(R"("fact")", "1", R"("kiv/jot")", std::string("\"") + kEntry + "\"",
            R"({"a":[1,[2,1.5],2.5]})"),
       "fact blob: non-integer number in body: 1.5"},
      {blob(R"("fact")", "1", R"("kiv/jot")", std::string("\"") + kEntry + "\"", R"({"n":1e2})"),
       "fact blob: non-integer number in body: 100.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto fact = parse_fact_blob(c.text);
    EXPECT_FALSE(fact);
    if (fact) continue;
    EXPECT_EQ(fact.error().kind, VaultError::Malformed);
    // Comparing the full message also pins which rule refused the blob, since the kind is
    // Malformed in each case.
    EXPECT_EQ(fact.error().message(), "malformed: " + c.message);
  }
}

TEST(ParseFactBlob, JsonFailuresCarryTheReadersMessage) {
  // Empty text, a cut-off object, trailing text, a byte that can't start a UTF-8 character, and
  // nesting one level too deep.
  const std::string cases[] = {"", "{", blob() + " x", "\xff", nested(128)};
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    const auto fact = parse_fact_blob(text);
    EXPECT_FALSE(fact);
    if (fact) continue;
    // The expected text comes from running the JSON reader on the same input, so this test holds
    // even if the reader words its errors differently.
    const auto reader = platform::json::parse(text);
    EXPECT_FALSE(reader);
    if (reader) continue;
    EXPECT_EQ(fact.error().message(), "malformed: fact blob is not JSON: " +
                                          platform::json::display_parse_error(reader.error()));
  }
  // 127 levels is the deepest nesting accepted; 128 is in the failing list above.
  EXPECT_TRUE(parse_fact_blob(nested(127)));
  // Whitespace after the object is fine, unlike the stray x above.
  EXPECT_TRUE(parse_fact_blob(blob() + " \t\r\n"));
}

TEST(ParseFactBlob, ReadsTheFact) {
  // The unknown member "extra" is ignored, and its 1.5 does no harm because the integer rule
  // covers the body alone. The body gives "b" twice, first as an object and then as an array.
  const auto fact = parse_fact_blob(
      R"({"extra":[1.5],"type":"fact","version":1,"kind":"core/blob-ref","entry":"01890a5d-ac96-774b-bcce-b302099a8057","body":{"b":{"x":-2},"a":"s","b":[true,null]}})");
  ASSERT_TRUE(fact) << fact.error().message();
  EXPECT_EQ(fact->entry.to_text(), kEntry);
  EXPECT_EQ(fact->kind, "core/blob-ref");
  // A repeated key keeps its first place and its last value.
  EXPECT_EQ(vault::cartulor::compact_body_text(fact->body), R"({"b":[true,null],"a":"s"})");
}

// Lengths are tested one character either side of 36. One case keeps the length at 36 but lacks
// the first hyphen, so the positions of the hyphens must be checked as well as the length.
TEST(ParseEntryId, AcceptsOnlyLowercaseHyphenatedVersion7) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {kEntry, true},
      {"00000000-0000-7000-0000-000000000000", true},
      {"ffffffff-ffff-7fff-ffff-ffffffffffff", true},  // variant bits are not checked
      {"01890A5D-ac96-774b-bcce-b302099a8057", false},
      {"01890a5d-ac96-774b-bcce-b302099a805", false},
      {"01890a5d-ac96-774b-bcce-b302099a80577", false},
      {"01890a5dac96-774b-bcce-b302099a80577", false},
      {"01890a5d-ac96-774b-bcce_b302099a8057", false},
      {"01890a5d-ac96-774b-bcce-b302099a805g", false},
      {"01890a5d-ac96-774b-bcce-b302099a805G", false},
      {"01890a5d-ac96-774b-bcce-b302099a-057", false},
      {"01890a5d-ac96-774b-bcce-b302099a805\xff", false},
      {"01890a5d-ac96-774b-bcce-b302099a805\x07", false},
      {"01890a5d-ac96-474b-bcce-b302099a8057", false},
      {"{1890a5d-ac96-774b-bcce-b302099a8057", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto id = parse_entry_id(c.text);
    EXPECT_EQ(id.has_value(), c.valid);
    // When the outcome is wrong, neither branch below may run, since each reads the side of the
    // result that isn't there.
    if (id.has_value() != c.valid) continue;
    if (c.valid) {
      EXPECT_EQ(id->to_text(), c.text);
    } else {
      EXPECT_EQ(id.error(), VaultError::malformed("not a UUID v7 entry id: " + c.text));
    }
  }
  // Byte 0 comes from the first hex pair and byte 15 from the last, so the id is stored in text
  // order.
  EXPECT_EQ(parse_entry_id(kEntry)->bytes[0], 0x01);
  EXPECT_EQ(parse_entry_id(kEntry)->bytes[15], 0x57);
}

// A kind needs exactly one slash with something on both sides. Letters of either case, digits and
// hyphens pass; underscore, space and non-ASCII letters don't.
TEST(ValidateKind, NamespaceSlashName) {
  const struct {
    std::string kind;
    bool valid;
  } cases[] = {
      {"kiv/jot", true},    {"core/blob-ref", true}, {"A-9/z", true},    {"a/b", true},
      {"kiv", false},       {"/jot", false},         {"kiv/", false},    {"/", false},
      {"kiv/jot/x", false}, {"kiv_x/jot", false},    {"kiv/j t", false}, {"kiv/jöt", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto result = vault::cartulor::validate_kind(c.kind);
    EXPECT_EQ(result.has_value(), c.valid);
    if (!c.valid) {
      EXPECT_EQ(result.error().message(), "malformed: invalid fact kind: " + c.kind);
    }
  }
}

// The passing body holds the lowest signed and the highest unsigned 64-bit integers, and "1.5" as
// a string, which isn't a number. A float nested in "a" is reported before a shallower one in a
// later member, and -0.0 counts as a float and keeps its sign.
TEST(CheckBodyNumbers, FirstFloatInDepthFirstOrderAtAnyDepth) {
  const struct {
    std::string body;
    std::string number;  // empty when the body passes
  } cases[] = {
      {R"({"a":1,"b":-9223372036854775808,"c":18446744073709551615,"d":"1.5","e":[null,true]})",
       ""},
      {R"({"a":{"b":[{"c":0.5}]},"z":2.5})", "0.5"},
      {R"({"a":[1,2,[3,[-0.0]]],"b":1.5})", "-0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto body = platform::json::parse(c.body);
    EXPECT_TRUE(body);
    if (!body) continue;
    const auto result = vault::cartulor::check_body_numbers(body->as_object());
    if (c.number.empty()) {
      EXPECT_TRUE(result);
    } else {
      EXPECT_FALSE(result);
      if (result) continue;
      EXPECT_EQ(result.error().message(),
                "malformed: fact blob: non-integer number in body: " + c.number);
    }
  }
}

// At 100000 levels a check that called itself once per level could run out of stack. The value is
// built in code because the parser refuses such depth.
TEST(CheckBodyNumbers, DeepBodiesBuiltByCode) {
  platform::json::Value deep = 1.5;
  for (int i = 0; i < 100000; ++i) {
    platform::json::Array wrapper;
    wrapper.push_back(std::move(deep));  // moved, never copied: a braced list would copy
    deep = std::move(wrapper);
  }
  platform::json::Object body;
  body.insert_or_assign("deep", std::move(deep));
  const auto result = vault::cartulor::check_body_numbers(body);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "fact blob: non-integer number in body: 1.5");
}

TEST(CompactBodyText, ExactBytes) {
  const struct {
    std::string body;
    std::string text;
  } cases[] = {
      {"{}", "{}"},
      {R"({ "b" : 1 , "a" : [ ] })", R"({"b":1,"a":[]})"},
      {R"({"n":-2,"z":0,"big":18446744073709551615,"t":true,"f":false,"x":null,"o":{}})",
       R"({"n":-2,"z":0,"big":18446744073709551615,"t":true,"f":false,"x":null,"o":{}})"},
      {R"({"s":"\u0001\b\f\n\r\t\"\\\/é\u007f\u2028"})",
       "{\"s\":\"\\u0001\\b\\f\\n\\r\\t\\\"\\\\/\xc3\xa9\x7f\xe2\x80\xa8\"}"},
      {R"({"k\u001f\"":[1,{"x":[]}]})", R"({"k\u001f\"":[1,{"x":[]}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto body = platform::json::parse(c.body);
    EXPECT_TRUE(body);
    if (!body) continue;
    // The comparison is byte for byte, so a change in escaping or spacing shows up even if the
    // JSON would mean the same.
    EXPECT_EQ(vault::cartulor::compact_body_text(body->as_object()), c.text);
  }
}

}  // namespace
