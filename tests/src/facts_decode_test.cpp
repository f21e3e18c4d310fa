// The decoding rules shared by every record: strict JSON types, the three presence rules, the
// object and array forms and the decode loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/facts/decode_facts.hpp"
#include "src/facts/entry_records.hpp"
#include "src/facts/index_records.hpp"
#include "src/facts/obsidian_records.hpp"
#include "src/facts/reference_records.hpp"
#include "tests/src/facts_test_support.hpp"

namespace kiv {
namespace {

using testing::decode_text;
using testing::json_object;

struct DecodeCase {
  std::string body;
  bool decodes;
};

template <typename Record>
void expect_decodes(const std::vector<DecodeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto record = decode_text<Record>(c.body);
    EXPECT_EQ(record.has_value(), c.decodes) << (record ? "" : record.error().message);
  }
}

TEST(FactDecoding, SignedIntegerField) {
  expect_decodes<Ident>({
      {R"({"profile":"p","id":7,"ext":"md"})", true},
      {R"({"profile":"p","id":9223372036854775807,"ext":"md"})", true},
      {R"({"profile":"p","id":-9223372036854775808,"ext":"md"})", true},
      {R"({"profile":"p","id":9223372036854775808,"ext":"md"})", false},
      {R"({"profile":"p","id":5.0,"ext":"md"})", false},
      {R"({"profile":"p","id":"5","ext":"md"})", false},
      {R"({"profile":"p","id":true,"ext":"md"})", false},
      {R"({"profile":"p","id":null,"ext":"md"})", false},
  });
  EXPECT_EQ(decode_text<Ident>(R"({"profile":"p","id":9223372036854775807,"ext":"md"})")->id,
            9223372036854775807);
  EXPECT_EQ(
      decode_text<Ident>(R"({"profile":"p","id":9223372036854775808,"ext":"md"})").error().kind,
      DecodeError::OutOfRange);
}

TEST(FactDecoding, UnsignedIntegerFields) {
  const std::string attachment = R"({"jot":"j","filename":"f","added_at_ns":0,"detached":false,)";
  const std::string todo = R"({"raw":"r","description":"d","done":false,)";
  expect_decodes<AttachmentBody>({
      {(attachment + R"("size":18446744073709551615})"), true},
      {(attachment + R"("size":0})"), true},
      {(attachment + R"("size":-1})"), false},
      {(attachment + R"("size":1.5})"), false},
      {(attachment + R"("size":"1"})"), false},
  });
  expect_decodes<TodoBody>({
      {(todo + R"("importance":255})"), true},
      {(todo + R"("importance":0})"), true},
      {(todo + R"("importance":256})"), false},
      {(todo + R"("importance":-1})"), false},
  });
}

TEST(FactDecoding, BooleanTextAndObjectFields) {
  expect_decodes<ProfileConfig>({
      {R"({"name":"p","jots_frozen":true})", true},
      {R"({"name":"p","jots_frozen":0})", false},
      {R"({"name":"p","jots_frozen":1})", false},
      {R"({"name":"p","jots_frozen":"true"})", false},
      {R"({"name":"p","jots_frozen":null})", false},
      {R"({"name":""})", true},
      {R"({"name":null})", false},
      {R"({"name":7})", false},
      {R"({"name":["p"]})", false},
      {R"({"name":"p","default_space":null})", true},
      {R"({"name":"p","default_space":3})", false},
      {R"({"name":"p","parse":{"a":[1,{"b":null}]}})", true},
      {R"({"name":"p","parse":null})", false},
      {R"({"name":"p","parse":[]})", false},
      {R"({"name":"p","exclusive":[]})", true},
      {R"({"name":"p","exclusive":["a",1]})", false},
      {R"({"name":"p","exclusive":null})", false},
      {R"({"name":"p","exclusive":"a"})", false},
  });
}

TEST(FactDecoding, PresenceRulesInTheObjectForm) {
  // Only `name` is required; everything else falls back to none or its default.
  const auto profile = decode_text<ProfileConfig>(R"({"name":"work"})");
  ASSERT_TRUE(profile);
  EXPECT_EQ(*profile, (ProfileConfig{"work", "md", {}, {}, false, std::nullopt, {}}));

  // A null optional text is none, the same as an absent key; a null default is no default.
  EXPECT_EQ(decode_text<SpaceBody>(R"({"name":"s","dialect":null})"),
            decode_text<SpaceBody>(R"({"name":"s"})"));
  EXPECT_EQ(decode_text<TemplateBody>(R"({"profile":"p","name":"t"})")->ext, "md");
  EXPECT_FALSE(decode_text<TemplateBody>(R"({"profile":"p","name":"t","ext":null})"));

  const auto missing = decode_text<SavedQueryBody>(R"({"profile":"p","name":"q"})");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, DecodeError::MissingField);
  EXPECT_TRUE(decode_text<SavedQueryBody>(R"({"profile":"p","name":"q","args":[]})"));

  // An empty object decodes only when nothing is required.
  EXPECT_TRUE(decode_text<AppliedOverlay>("{}"));
  EXPECT_TRUE(decode_text<ObsidianIndex>("{}"));
  EXPECT_FALSE(decode_text<SpaceBody>("{}"));
}

TEST(FactDecoding, KeysMatchExactlyAndUnknownKeysAreNotExamined) {
  // Unknown keys may hold anything, even values that no field type would take.
  const auto ident = decode_text<Ident>(
      R"({"x":null,"profile":"p","nested":[[1.5,{"a":null}]],"id":1,"ext":"md","Id":"no"})");
  ASSERT_TRUE(ident);
  EXPECT_EQ(*ident, (Ident{"p", 1, "md"}));
  // A key that differs in letter case or by a trailing space names no field.
  EXPECT_FALSE(decode_text<Ident>(R"({"Profile":"p","id":1,"ext":"md"})"));
  EXPECT_FALSE(decode_text<Ident>(R"({"profile ":"p","id":1,"ext":"md"})"));
}

TEST(FactDecoding, ArrayForm) {
  // TodoBody: `completed` is the only field with a default, so six or seven elements decode.
  expect_decodes<TodoBody>({
      {R"(["r",null,"d",3,null,true,"2024-01-01"])", true},
      {R"(["r",null,"d",3,null,true])", true},
      {R"(["r",null,"d",3,null])", false},
      {R"(["r",null,"d",3,null,true,null,"x"])", false},
      {R"(["r",null,"d",3,null,1])", false},
  });
  const auto todo = decode_text<TodoBody>(R"(["r",null,"d",3,null,true])");
  ASSERT_TRUE(todo);
  EXPECT_EQ(*todo, (TodoBody{"r", std::nullopt, "d", 3, std::nullopt, true, std::nullopt}));

  // An optional field without a default must still have its element.
  expect_decodes<UrlBody>({
      {R"(["u","L"])", true},
      {R"(["u",null])", true},
      {R"(["u"])", false},
      {R"([])", false},
  });
  // Element records have no array form at all.
  EXPECT_FALSE(decode_text<EdgeBody>(R"(["e","a"])"));
  EXPECT_FALSE(decode_text<FileRefObj>(R"(["a.md"])"));
  // Scalars are neither form.
  EXPECT_FALSE(decode_text<UrlBody>(R"("u")"));
  EXPECT_FALSE(decode_text<UrlBody>("null"));
}

TEST(FactDecoding, DecodeLoopKeepsTheFactsThatDecodeInOrder) {
  const auto id = [](std::uint8_t last) {
    vault::cartulor::EntryId entry;
    entry.bytes[15] = last;
    return entry;
  };
  std::vector<vault::cartulor::Fact> facts{
      {id(1), "kiv/counter", json_object(R"({"value":1})")},
      {id(2), "kiv/counter", json_object(R"({"value":"2"})")},
      {id(3), "kiv/counter", json_object(R"({"value":-3})")},
  };
  const auto decoded = decode_facts<CounterBody>(std::move(facts));
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[0], (DecodedFact<CounterBody>{id(1), {1}}));
  EXPECT_EQ(decoded[1], (DecodedFact<CounterBody>{id(3), {-3}}));
}

}  // namespace
}  // namespace kiv
