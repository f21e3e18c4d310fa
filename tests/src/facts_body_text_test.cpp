// Bodies read straight from their JSON text: the checking pass accepts only what the JSON reader
// accepts, and a direct read gives what the generic decoder gives for the parsed tree.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/json/parse.hpp"
#include "src/facts/body_text.hpp"
#include "src/facts/decode_body.hpp"
#include "src/facts/decode_body_text.hpp"
#include "src/facts/entry_records.hpp"
#include "src/facts/index_records.hpp"
#include "src/facts/obsidian_records.hpp"
#include "src/facts/reference_records.hpp"

namespace kiv {
namespace {

using body_text::Outcome;

std::string nested(std::size_t levels) {
  return R"({"x":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

TEST(BodyText, TheCheckVouchesOnlyForObjectsThatTheJsonReaderReadsWithIntegersOnly) {
  struct Case {
    std::string text;
    bool vouched;
  };
  const std::vector<Case> cases = {
      {R"({})", true},
      {" \t\r\n{ \"a\" : [ 1 , -2 , true , false , null , \"s\" , { } , [ ] ] } \n", true},
      {R"({"a":"\"\\\/\b\f\n\r\t\u0041\u00e9\ud83d\ude00"})", true},
      {"{\"a\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}", true},
      {R"({"a":18446744073709551615,"b":-9223372036854775808,"c":-0,"d":0})", true},
      {R"({"a":1,"a":2})", true},
      {nested(127), true},
      {nested(128), false},  // one level beyond the reader's limit
      // Numbers the reader keeps as floats, or refuses, are left to it.
      {R"({"a":1.5})", false},
      {R"({"a":1e3})", false},
      {R"({"a":18446744073709551616})", false},
      {R"({"a":-9223372036854775809})", false},
      {R"({"a":1e999})", false},
      // What the reader refuses.
      {R"([])", false},
      {R"("x")", false},
      {R"()", false},
      {R"({"a":01})", false},
      {R"({"a":-})", false},
      {R"({"a":+1})", false},
      {R"({"a":1,})", false},
      {R"({"a" 1})", false},
      {R"({a:1})", false},
      {R"({"a":tru})", false},
      {R"({"a":nul})", false},
      {R"({"a":[1,]})", false},
      {R"({"a":[1})", false},
      {R"({"a":1}})", false},
      {R"({"a":1} x)", false},
      {R"({"a":"\x"})", false},
      {R"({"a":"\u12"})", false},
      {R"({"a":"\ud83d"})", false},
      {R"({"a":"\ude00"})", false},
      {R"({"a":"\ud83d\u0041"})", false},
      {"{\"a\":\"\x01\"}", false},
      {"{\"a\":\"\xc3\"}", false},
      {"{\"a\":\"\xc0\xaf\"}", false},
      {"{\"a\":\"\xed\xa0\x80\"}", false},
      {"{\"a\":\"\xf4\x90\x80\x80\"}", false},
      {R"({"a":"open)", false},
      {std::string("{\"a\":1}\0", 8), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const bool vouched = body_text::check_body_text(c.text);
    EXPECT_EQ(vouched, c.vouched);
    // The check may leave a valid text to the reader, but never vouches for one it refuses.
    if (vouched) {
      const auto parsed = platform::json::parse(c.text);
      ASSERT_TRUE(parsed.has_value());
      EXPECT_TRUE(parsed->is_object());
    }
  }
}

// The direct read of `text` against decode_body of its tree.
template <typename Record>
Outcome expect_same_as_generic(std::string_view text) {
  SCOPED_TRACE(text);
  EXPECT_TRUE(body_text::check_body_text(text));
  const auto generic = decode_body<Record>(platform::json::parse(text)->as_object());
  Record direct{};
  body_text::BodyText cursor(text);
  const Outcome outcome = body_text::decode_object(cursor, direct);
  if (outcome == Outcome::Decoded) {
    EXPECT_TRUE(generic.has_value()) << "decoded directly, refused by the generic decoder";
    if (generic) {
      EXPECT_EQ(direct, *generic);
    }
  } else if (outcome == Outcome::Refused) {
    EXPECT_FALSE(generic.has_value()) << "refused directly, decoded by the generic decoder";
  }
  return outcome;
}

template <typename Record>
void expect_decided(const std::vector<std::string>& texts) {
  for (const auto& text : texts) {
    EXPECT_NE(expect_same_as_generic<Record>(text), Outcome::Generic) << text;
  }
}

TEST(BodyText, ScalarFieldsAsTheGenericDecoderReadsThem) {
  expect_decided<Ident>({
      R"({"profile":"p","id":7,"ext":"md"})",
      R"({ "ext" : "md" , "id" : -7 , "profile" : "p\u00e9\n" , "other" : [{"x":[1,{}]}] })",
      R"({"profile":"p","id":9223372036854775807,"ext":"md"})",
      R"({"profile":"p","id":-9223372036854775808,"ext":"md"})",
      R"({"profile":"p","id":9223372036854775808,"ext":"md"})",
      R"({"profile":"p","id":"5","ext":"md"})",
      R"({"profile":"p","id":true,"ext":"md"})",
      R"({"profile":"p","id":null,"ext":"md"})",
      R"({"profile":null,"id":1,"ext":"md"})",
      R"({"profile":"p","id":1})",
      R"({"Profile":"p","id":1,"ext":"md"})",
      R"({"profile ":"p","id":1,"ext":"md"})",
      R"({"\u0070rofile":"p","id":1,"ext":"md"})",
      R"({})",
  });
  const std::string attachment = R"({"jot":"j","filename":"f","added_at_ns":0,"detached":false,)";
  expect_decided<AttachmentBody>({
      attachment + R"("size":18446744073709551615})",
      attachment + R"("size":0})",
      attachment + R"("size":-0})",
      attachment + R"("size":-1})",
      attachment + R"("size":"1"})",
      R"({"jot":"j","filename":"f","added_at_ns":0,"detached":0,"size":1})",
      R"({"jot":"j","filename":"f","added_at_ns":0,"detached":true,"size":1})",
  });
  const std::string todo = R"({"raw":"r","description":"d","done":false,)";
  expect_decided<TodoBody>({
      todo + R"("importance":255})",
      todo + R"("importance":256})",
      todo + R"("importance":-1})",
      todo + R"("importance":1,"due":null,"action":"a","completed":null})",
      todo + R"("importance":1,"due":3})",
  });
  expect_decided<SpaceBody>({R"({"name":"s"})", R"({"name":"s","dialect":null})",
                             R"({"name":"s","dialect":"obsidian"})",
                             R"({"name":"s","dialect":[]})"});
}

TEST(BodyText, ListsObjectsAndNestedRecordsAsTheGenericDecoderReadsThem) {
  expect_decided<ProfileConfig>({
      R"({"name":"p"})",
      R"({"name":"p","exclusive":["a","b","a"],"required":[],"jots_frozen":true})",
      R"({"name":"p","exclusive":["a",1]})",
      R"({"name":"p","exclusive":null})",
      R"({"name":"p","exclusive":"a"})",
      R"({"name":"p","parse":{"b":[1,{"c":null}],"a":"x","b":2}})",
      R"({"name":"p","parse":[]})",
      R"({"name":"p","parse":null})",
      R"({"name":"p","default_space":"s","default_ext":"txt"})",
  });
  expect_decided<SavedQueryBody>({R"({"profile":"p","name":"n","args":[]})",
                                  R"({"profile":"p","name":"n"})"});
  const std::string index_tail =
      R"("tags":["t"],"categories":["a::b"],"unresolved_references":[],"urls":[],)"
      R"("bookmarks":["b"],"todos":[],"diagnostics_count":0,"jots_version":"1",)"
      R"("inter_jot_resources":[],"cross_file_references":[],)";
  expect_decided<ParsedIndex>({
      "{" + index_tail + R"("references":[],"file_references":[],"resources":[]})",
      "{" + index_tail +
          R"("references":[{"entry":"e","as":"x","category":"c::d","tags":["u"],)"
          R"("bookmark_range":["s"],"extra":1},{"as":"y","entry":"f","fragment":null}],)"
          R"("file_references":["a.md",{"path":"b.md","bookmark":"x"}],)"
          R"("resources":[{"name":"r"},"s"]})",
      "{" + index_tail +
          R"("references":[{"entry":"e","as":"x","bookmark_range":{"start":"a","end":null}}],)"
          R"("file_references":[],"resources":[]})",
      // Bookmark ranges in the array form: the two fields are defaulted, so [] and ["a"] decode
      // and three elements do not.
      "{" + index_tail +
          R"("references":[{"entry":"e","as":"x","bookmark_range":[]}],)"
          R"("file_references":[],"resources":[]})",
      "{" + index_tail +
          R"("references":[{"entry":"e","as":"x","bookmark_range":["a","b","c"]}],)"
          R"("file_references":[],"resources":[]})",
      "{" + index_tail +
          R"("references":[{"entry":"e","as":"x","bookmark_range":[1]}],)"
          R"("file_references":[],"resources":[]})",
      // An element that embeds its annotation has no array form; a bad annotation key fails it.
      "{" + index_tail + R"("references":[["e","x"]],"file_references":[],"resources":[]})",
      "{" + index_tail +
          R"("references":[{"entry":"e","as":"x","tags":[1]}],"file_references":[],)"
          R"("resources":[]})",
      "{" + index_tail + R"("references":[],"file_references":[1],"resources":[]})",
      "{" + index_tail + R"("references":[],"file_references":[{"bookmark":"x"}],)"
                         R"("resources":[]})",
      "{" + index_tail + R"("references":[],"file_references":[],"resources":null})",
  });
  expect_decided<ObsidianIndex>({
      R"({})",
      R"({"dialect_version":"1","links":[{"space":"s","path":"p","as":"a"}],)"
      R"("tasks":[{"raw":"r","done":true}],"properties":{"k":[1,2]}})",
      R"({"links":[["s","p","a"]],"tasks":[["r",false]]})",
      R"({"links":[["s","p"]]})",
      R"({"links":[["s","p","a","x"]]})",
      R"({"tasks":[{"raw":"r"}]})",
  });
}

TEST(BodyText, AKeyOfTheRecordWrittenTwiceIsLeftToTheGenericDecoder) {
  // The JSON reader keeps the last value of a repeated key: a bad first value is replaced, so a
  // direct read must not refuse the record on its account.
  for (const std::string text : {
           R"({"profile":"p","id":"bad","ext":"md","id":1})",
           R"({"profile":"p","id":1,"ext":"md","id":"bad"})",
           R"({"name":"s","name":"t"})",
       }) {
    SCOPED_TRACE(text);
    const bool ident = text.find("profile") != std::string::npos;
    const Outcome outcome = ident ? expect_same_as_generic<Ident>(text)
                                  : expect_same_as_generic<SpaceBody>(text);
    EXPECT_EQ(outcome, Outcome::Generic);
  }
  // Within a nested record too, and for a key of the embedded annotation.
  const std::string index_tail =
      R"("tags":[],"categories":[],"unresolved_references":[],"urls":[],"bookmarks":[],)"
      R"("todos":[],"diagnostics_count":0,"jots_version":"1","inter_jot_resources":[],)"
      R"("cross_file_references":[],"file_references":[],"resources":[],)";
  EXPECT_EQ(expect_same_as_generic<ParsedIndex>(
                "{" + index_tail + R"("references":[{"entry":"e","as":"x","tags":1,"tags":[]}]})"),
            Outcome::Generic);
  // A repeated key that no field names changes nothing.
  EXPECT_EQ(expect_same_as_generic<SpaceBody>(R"({"name":"s","x":1,"x":[]})"), Outcome::Decoded);
}

}  // namespace
}  // namespace kiv
