// Bodies read straight from their JSON text: the checking pass accepts only what the JSON reader
// accepts, and a direct read gives what the generic decoder gives for the parsed tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/parse.hpp"
#include "platform/json/text_scan.hpp"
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

// The object itself is the first level and the arrays are the other levels - 1, so nested(127)
// holds 126 arrays. The argument must be at least 1, because the subtraction is unsigned.
std::string nested(std::size_t levels) {
  return R"({"x":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

TEST(BodyText, TheCheckVouchesOnlyForObjectsThatTheJsonReaderReadsWithIntegersOnly) {
  struct Case {
    std::string text;
    bool vouched;
  };
  // Integers are accepted from -9223372036854775808 up to 18446744073709551615, the signed minimum
  // and the unsigned maximum; the rows one step beyond either end are left to the reader. The last
  // row gives its length, 8, so that the zero byte after the closing brace belongs to the text.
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
      EXPECT_TRUE(parsed.has_value());
      if (!parsed.has_value()) continue;
      EXPECT_TRUE(parsed->is_object());
    }
  }
}

// The direct read of `text` against decode_body of its tree.
template <typename Record>
Outcome expect_same_as_generic(std::string_view text) {
  // The trace prints the body for every check below, also when the caller is a long table.
  SCOPED_TRACE(text);
  // Callers must pass a text that the check vouches for, since the parse result is used as an
  // object on the next line.
  EXPECT_TRUE(body_text::check_body_text(text));
  const auto generic = decode_body<Record>(platform::json::parse(text)->as_object());
  // The braces give each field its default, so fields absent from the text compare equal to those
  // that the generic decoder leaves at their defaults.
  Record direct{};
  body_text::BodyText cursor(text);
  const Outcome outcome = body_text::decode_object(cursor, direct);
  // Decoded must match the generic record, and Refused must match a generic failure. Generic
  // claims nothing about the text, so it passes here and the caller has to judge it.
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

// For bodies without repeated keys of the record: the direct read must settle them itself. Without
// this check, a decoder that gave up on everything would pass the comparison.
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
  // Ends with a comma so that each row can append its own "size". The values walk along the edges
  // of an unsigned 64-bit field: the maximum, 0, -0, -1 and a string.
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
  // The importance rows test the edges of the field's range, 255 against 256 and 0 against -1. The
  // "due" rows set an explicit null against a value of the wrong type.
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
  // Covers lists with a wrong element, null in place of a list, and the free-form "parse" object,
  // which is kept as a tree and here contains the key "b" twice.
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
  expect_decided<SavedQueryBody>(
      {R"({"profile":"p","name":"n","args":[]})", R"({"profile":"p","name":"n"})"});
  // The members that stay the same in all rows. Each row adds "references", "file_references" and
  // "resources", so a difference between rows comes from those three.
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
      "{" + index_tail +
          R"("references":[],"file_references":[{"bookmark":"x"}],)"
          R"("resources":[]})",
      "{" + index_tail + R"("references":[],"file_references":[],"resources":null})",
  });
  // Links and tasks may be written as objects or as arrays whose elements fill the fields in
  // order, so ["s","p","a"] is a link. The rows with two and four elements try the wrong lengths.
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
    // The loop mixes two kinds of body, and the key "profile" tells them apart.
    const bool ident = text.find("profile") != std::string::npos;
    const Outcome outcome =
        ident ? expect_same_as_generic<Ident>(text) : expect_same_as_generic<SpaceBody>(text);
    // Both orders must end as Generic: with the bad id first, the reader's last value 1 makes the
    // record valid; with the bad id last, it makes it invalid. A direct read that stopped at the
    // first id would get one of them wrong.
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

// ---------------------------------------------------------------------------------------------
// The one-pass read against the two passes it replaces: check_body_text, then a decode by a
// cursor that trusts the text. Both must give the same outcome for every text, and the same
// record when they decode.

namespace kiv {
namespace {

using platform::json::text_scan::append_utf8;
using platform::json::text_scan::read_hex4;
using platform::json::text_scan::scan_plain;

// The cursor of the two-pass read: no checks, as the decoder used it after the check.
class TrustingText {
 public:
  // Keeps pointers into the caller's text, which therefore has to outlive the cursor and any key
  // view taken from it.
  explicit TrustingText(std::string_view text) noexcept
      : p_(text.data()), end_(text.data() + text.size()) {}
  void skip_space() noexcept {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // Reads the byte after the space without asking whether the text has ended. That holds only for
  // a text which check_body_text has accepted and while the object is still open.
  char peek() noexcept {
    skip_space();
    return *p_;
  }
  const char* position() const noexcept { return p_; }
  // Nothing can fail after the check. The method exists so that decode_object can be given this
  // cursor in place of BodyText.
  bool failed() const noexcept { return false; }
  void enter() noexcept { ++p_; }
  // Steps over an optional comma, ends at the closing brace, and otherwise leaves the cursor on
  // the first byte of the member's value. The first member has no comma before it, which is why
  // the comma is optional here.
  bool next_key(std::string& buffer, std::string_view& key) {
    skip_space();
    if (*p_ == ',') {
      ++p_;
      skip_space();
    }
    if (*p_ == '}') {
      ++p_;
      return false;
    }
    const char* start = p_ + 1;
    const char* stop = scan_plain(start, end_);
    // A key made of plain bytes is returned as a view into the text, without a copy. If the scan
    // stops at anything but the closing quote, the key is decoded into buffer instead, and the
    // view is then valid until buffer is used again.
    if (*stop == '"') {
      key = std::string_view(start, static_cast<std::size_t>(stop - start));
      p_ = stop + 1;
    } else {
      buffer.clear();
      read_string(buffer);
      key = buffer;
    }
    skip_space();
    // Steps over the colon.
    ++p_;
    skip_space();
    return true;
  }
  // Expects the opening bracket to be consumed already. Returns true with the cursor on the next
  // element, or consumes the closing bracket and returns false.
  bool next_item() noexcept {
    skip_space();
    if (*p_ == ',') {
      ++p_;
      skip_space();
    }
    if (*p_ == ']') {
      ++p_;
      return false;
    }
    return true;
  }
  // Starts on the opening quote and appends to out without clearing it. Stretches without escapes
  // are copied in one piece, from run up to the next quote or backslash.
  void read_string(std::string& out) {
    ++p_;
    const char* run = p_;
    for (;;) {
      p_ = scan_plain(p_, end_);
      const char c = *p_;
      if (c == '"') {
        out.append(run, static_cast<std::size_t>(p_ - run));
        ++p_;
        return;
      }
      // The scan also stops at bytes that need no decoding. They stay part of the current stretch,
      // because run is not moved.
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(run, static_cast<std::size_t>(p_ - run));
      ++p_;
      switch (*p_++) {
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t code_point = 0;
          read_hex4(p_, end_, code_point);
          p_ += 4;
          if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            std::uint32_t low = 0;
            // After the first four digits the cursor stands on the backslash of the second escape:
            // two bytes are skipped to reach its digits, then six are passed in total.
            read_hex4(p_ + 2, end_, low);
            p_ += 6;
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(out, code_point);
          break;
        }
        default:
          // A quote, a backslash or a slash stands for itself. The switch has already moved past
          // it, so it is one byte back.
          out += p_[-1];
          break;
      }
      run = p_;
    }
  }
  // Sign and magnitude are kept apart so that both -9223372036854775808 and 18446744073709551615
  // fit, and so that -0 can be told from 0. There is no overflow test here, because the check
  // turns longer numbers away beforehand.
  body_text::Integer read_integer() noexcept {
    body_text::Integer number;
    number.negative = *p_ == '-';
    if (number.negative) ++p_;
    for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_) {
      number.magnitude = number.magnitude * 10 + static_cast<std::uint64_t>(*p_ - '0');
    }
    return number;
  }
  bool read_bool() noexcept {
    const bool value = *p_ == 't';
    // The lengths of "true" and "false".
    p_ += value ? 4 : 5;
    return value;
  }
  void read_null() noexcept { p_ += 4; }
  // Skips one value of any depth without recursion. For [1,{"a":2}] the depth goes to 1 at the
  // bracket, to 2 at the brace, back to 1 and then to 0 at the last bracket, where the loop
  // returns. A scalar at depth 0 returns at once.
  void skip_value() noexcept {
    std::size_t depth = 0;
    for (;;) {
      skip_space();
      switch (*p_) {
        case '"':
          ++p_;
          for (;;) {
            p_ = scan_plain(p_, end_);
            const char c = *p_++;
            if (c == '"') break;
            if (c == '\\') ++p_;
          }
          break;
        case '{':
        case '[':
          ++depth;
          ++p_;
          continue;
        case '}':
        case ']':
          --depth;
          ++p_;
          break;
        case ',':
        case ':':
          ++p_;
          // Separators go straight to the next round, as the opening brackets do, so the depth
          // test below is reached only after a complete value.
          continue;
        default:
          // Numbers and the words true, false and null end at a separator, a closing bracket or
          // space; the delimiter itself is left for the caller.
          while (p_ != end_ && *p_ != ',' && *p_ != '}' && *p_ != ']' && *p_ != ' ' &&
                 *p_ != '\n' && *p_ != '\r' && *p_ != '\t') {
            ++p_;
          }
          break;
      }
      if (depth == 0) return;
    }
  }

 private:
  const char* p_;
  const char* end_;
};

// The two-pass read. (It skips the space before the top object itself: the trusting cursor
// took the first byte for the '{'.)
template <typename Record>
Outcome two_pass(std::string_view text, Record& record) {
  // The check has to come first: the cursor below reads without bounds tests on the strength of
  // it. A text that fails it counts as Generic.
  if (!body_text::check_body_text(text)) return Outcome::Generic;
  TrustingText cursor(text);
  cursor.skip_space();
  return body_text::decode_object(cursor, record);
}

// Walks the top object as string_member does, skipping every value: true exactly when the check
// vouches for the text.
bool skims(std::string_view text) {
  body_text::BodyText cursor(text);
  if (cursor.peek() != '{') return false;
  std::string buffer;
  std::string_view key;
  cursor.enter();
  while (cursor.next_key(buffer, key)) cursor.skip_value();
  // The loop stops at the closing brace and also at broken text; finish() tells the two apart and
  // rejects anything but space after the object.
  return cursor.finish();
}

// Names make a failed comparison readable; the bare enumerator would be printed as a number or as
// bytes.
const char* name_of(Outcome outcome) {
  switch (outcome) {
    case Outcome::Decoded:
      return "Decoded";
    case Outcome::Refused:
      return "Refused";
    case Outcome::Generic:
      return "Generic";
  }
  return "?";
}

// Counts the outcomes of a fuzz run, so that the test can show that the mutants did not all end
// the same way.
struct Tally {
  std::size_t decoded = 0, refused = 0, generic = 0;
  void add(Outcome outcome) {
    (outcome == Outcome::Decoded ? decoded : outcome == Outcome::Refused ? refused : generic)++;
  }
};

// One text both ways; the outcome of the one-pass read.
template <typename Record>
Outcome expect_one_pass_as_two(std::string_view text) {
  // Two separate records, both starting from defaults, so that neither read can see what the other
  // one wrote.
  Record before{};
  const Outcome expected = two_pass(text, before);
  Record after{};
  const Outcome got = body_text::decode_text(text, after);
  // One side is a std::string so that the contents are compared; two const char pointers would be
  // compared by address.
  EXPECT_EQ(name_of(got), std::string(name_of(expected))) << "text: " << text;
  // Records are compared only when both reads decoded, since a refused or abandoned read may leave
  // its record half filled.
  if (got == Outcome::Decoded && expected == Outcome::Decoded) {
    EXPECT_TRUE(after == before) << "a different record from: " << text;
  }
  // And the generic decoder, from the tree, agrees with what is decided.
  if (got != Outcome::Generic) {
    const auto parsed = platform::json::parse(text);
    EXPECT_TRUE(parsed && parsed->is_object()) << text;
    if (parsed && parsed->is_object()) {
      const auto generic = decode_body<Record>(*parsed);
      EXPECT_EQ(generic.has_value(), got == Outcome::Decoded) << text;
      if (generic && got == Outcome::Decoded) {
        EXPECT_TRUE(*generic == after) << text;
      }
    }
  }
  // Runs for every text, whatever the outcome, so that walking over the members and checking the
  // text in advance stay in agreement on what is valid.
  EXPECT_EQ(skims(text), body_text::check_body_text(text)) << "text: " << text;
  return got;
}

TEST(BodyTextOnePass, EachRuleOfTheCheckBreaksTheOnePassReadToo) {
  const std::string ok = R"({"profile":"p","id":7,"ext":"md"})";
  // Each case breaks one rule in a value the record reads, in one it skips (an unknown key), or
  // after the record is already refused (id is a string); none may be decided directly.
  const std::vector<std::string> broken_values = {
      R"(01)",
      R"(-)",
      R"(-x)",
      R"(+1)",
      R"(1.5)",
      R"(1e3)",
      R"(1E3)",
      R"(2.)",
      R"(18446744073709551616)",
      R"(-9223372036854775809)",
      R"(99999999999999999999)",
      R"(tru)",
      R"(nul)",
      R"(fals)",
      R"(True)",
      R"(x)",
      R"("\x")",
      R"("\u12")",
      R"("\u12G4")",
      R"("\ud83d")",
      R"("\ude00")",
      R"("\udfff")",
      R"("\udc00")",
      R"("\ud83d\u0041")",
      R"("\udbff\ue000")",
      R"("\ud800\udbff")",
      R"("\ud83dx")",
      "\"\x01\"",
      "\"\x7f\xc3\"",
      "\"\xc3\"",
      "\"\xc0\xaf\"",
      "\"\xe0\x80\xaf\"",
      "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xf5\x80\x80\x80\"",
      "\"\xff\"",
      R"("open)",
      R"([1,])",
      R"([,1])",
      R"([1 2])",
      R"([1)",
      R"({"a":1,})",
      R"({"a" 1})",
      R"({a:1})",
      R"({"a":})",
      R"({,})",
      R"({"a":1 "b":2})",
      R"({1:2})",
      R"(]})",
      std::string(127, '[') + std::string(127, ']'),  // 128 levels with the body's
  };
  for (const auto& bad : broken_values) {
    // The five places are: two fields that the record reads, an unknown member after a good
    // record, an unknown member after a bad id, and an object inside a skipped value. The fourth
    // matters most: a read that returned Refused at "no" would miss the broken text behind it.
    for (const std::string& text : {
             R"({"profile":)" + bad + R"(,"id":7,"ext":"md"})",
             R"({"id":)" + bad + R"(,"profile":"p","ext":"md"})",
             R"({"profile":"p","id":7,"ext":"md","other":)" + bad + "}",
             R"({"profile":"p","id":"no","ext":"md","other":[)" + bad + "]}",
             R"({"profile":"p","id":7,"ext":"md","x":{"y":)" + bad + "}}",
         }) {
      SCOPED_TRACE(text);
      EXPECT_EQ(expect_one_pass_as_two<Ident>(text), Outcome::Generic);
    }
  }
  // The same rules in keys, around the object, and at the top.
  for (const std::string& text : {
           // The entries are wrapped in std::string so that the list has one element type. Among
           // them are a trailing zero byte, a second object, a vertical tab, which is not JSON
           // space, and texts that stop early or have stray commas.
           std::string(R"({"\x":1,"profile":"p","id":7,"ext":"md"})"),
           std::string("{\"\xc3\":1,\"profile\":\"p\",\"id\":7,\"ext\":\"md\"}"),
           std::string("{\"a\x01\":1,\"profile\":\"p\",\"id\":7,\"ext\":\"md\"}"),
           ok + " x",
           ok + "}",
           ok + ",",
           ok + ok,
           std::string(ok + '\0'),
           ok.substr(0, 20),
           "[" + ok + "]",
           std::string(R"("x")"),
           std::string(""),
           std::string("   "),
           std::string("\v") + ok,
           std::string(R"({"profile":"p","id":7,"ext":"md")"),
           std::string(R"({"profile":"p","id":7,"ext":"md",})"),
           std::string(R"({"profile":"p","id":7,"ext":"md" "x":1})"),
           std::string(R"({"profile":"p","id":7,"ext":"md","x" 1})"),
           std::string(R"({"profile":"p","id":7 ,, "ext":"md"})"),
       }) {
    SCOPED_TRACE(text);
    EXPECT_EQ(expect_one_pass_as_two<Ident>(text), Outcome::Generic);
  }
  // What the rules allow: decided directly, as before.
  for (const std::string& text : {
           // The reverse of the lists above: everything here is valid and must be settled
           // directly, either way. The object with 126 arrays reaches exactly the 127 levels
           // allowed, and the surrogate row covers U+10000, U+10FFFF and the two code points next
           // to the surrogate range.
           ok,
           " \t\r\n" + ok + " \n",
           std::string(R"({ "profile" : "p\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t" , "id" : -0 ,)"
                       R"( "ext" : "md" , "x" : [ true , false , null , { } , [ ] , -1 ] })"),
           std::string("{\"profile\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\",\"id\":0,"
                       "\"ext\":\"md\",\"\xf4\x8f\xbf\xbf\":18446744073709551615}"),
           std::string(R"({"profile":"p","id":7,"ext":"md","x":)") + std::string(126, '[') +
               std::string(126, ']') + "}",  // 127 levels
           std::string(R"({"profile":"p","id":-9223372036854775808,"ext":"md"})"),
           std::string(R"({"profile":"p","id":9223372036854775808,"ext":"md"})"),  // refused
           std::string(R"({"profile":"p","id":"no","ext":"md","x":{"a":[1,{"b":"\u0041"}]}})"),
           std::string(R"({"profile":"\ud800\udc00\udbff\udfff\ud7ff\ue000","id":1,"ext":"md"})"),
       }) {
    SCOPED_TRACE(text);
    EXPECT_NE(expect_one_pass_as_two<Ident>(text), Outcome::Generic);
  }
  // A repeated key of the record is left to the generic route, valid text or not.
  EXPECT_EQ(expect_one_pass_as_two<Ident>(R"({"id":1,"id":2,"profile":"p","ext":"md"})"),
            Outcome::Generic);
  // The repeated id alone would already give Generic; the trailing comma checks that invalid text
  // on the same path ends there too.
  EXPECT_EQ(expect_one_pass_as_two<Ident>(R"({"id":1,"id":2,"profile":"p","ext":"md",})"),
            Outcome::Generic);
  // The nesting limit counts the levels of the records around a kept object.
  const std::string profile = R"({"name":"p","parse":)";
  // The body's object, 125 arrays and the innermost object make 127 levels, still within the
  // limit. The insert puts the inner closing brace ahead of the brackets.
  EXPECT_NE(expect_one_pass_as_two<ProfileConfig>(profile + std::string(125, '[') + "{" +
                                                  std::string(125, ']').insert(0, "}") + "}"),
            Outcome::Generic);
  // Two objects and 126 arrays make 128 levels, one too many. The kept "parse" object must
  // therefore count the level of the record around it.
  EXPECT_EQ(expect_one_pass_as_two<ProfileConfig>(profile + "{\"a\":" + std::string(126, '[') +
                                                  std::string(126, ']') + "}}"),
            Outcome::Generic);
}

// Spans of the scalar tokens of a compact text: strings (keys included) and bare words.
std::vector<std::pair<std::size_t, std::size_t>> scalar_spans(const std::string& text) {
  // Pairs of start and end, the end not included, with the quotes inside the span. The text may
  // already be damaged by an earlier change, so nothing here relies on valid JSON.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      // An escape counts as two bytes, so an escaped quote does not end the span. A string that is
      // never closed can push j past the end, which is why the end is cut to the size of the text.
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      spans.emplace_back(i, std::min(j + 1, text.size()));
      i = j + 1;
    } else if (c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
      std::size_t j = i;
      // A bare word runs up to a separator, a closing bracket or a space. Its first byte is none
      // of these, so the outer loop moves forward each time.
      while (j < text.size() && std::string_view(",]}: ").find(text[j]) == std::string_view::npos) {
        ++j;
      }
      spans.emplace_back(i, j);
      i = j;
    } else {
      ++i;
    }
  }
  return spans;
}

// A valid body changed in one to three places, most of them at token boundaries, so that many
// mutants stay valid and are decided directly.
std::string mutate(const std::string& seed, std::mt19937_64& random) {
  // Valid and broken values side by side, with numbers at both sides of the 8-bit, signed and
  // unsigned 64-bit limits, escaped spellings of key names, and small arrays and objects that fit
  // some fields and not others.
  static const std::vector<std::string> replacements = {
      "0",
      "-0",
      "1",
      "255",
      "256",
      "-1",
      "9223372036854775807",
      "9223372036854775808",
      "-9223372036854775808",
      "-9223372036854775809",
      "18446744073709551615",
      "18446744073709551616",
      "1.5",
      "1e3",
      "01",
      "-",
      "true",
      "false",
      "null",
      "tru",
      "nul",
      R"("")",
      R"("s")",
      R"("a\u00e9\n")",
      R"("\ud83d\ude00")",
      R"("\ud83d")",
      R"("\ude00")",
      R"("\x")",
      R"("\u00G0")",
      "\"\xc3\xa9\"",
      "\"\xc3\"",
      "\"\xed\xa0\x80\"",
      "\"\x01\"",
      R"("\u0070rofile")",
      R"("na\u006de")",
      "[]",
      "{}",
      R"([1,"a"])",
      R"(["a","b"])",
      R"({"x":1})",
      R"({"a":1,"a":[]})",
      "[1,]",
      R"({"a":1,})",
      R"(["a",1])",
      R"({"start":"a","end":null})",
      R"({"path":"p"})",
      R"({"name":"r"})",
  };
  static const std::vector<std::string> escapes = {"\\u00e9", "\\ud83d\\ude00", "\\ud83d", "\\n",
                                                   "\\x",     "\\u12",          "\\/",     "\\\""};
  std::string text = seed;
  const int changes = 1 + static_cast<int>(random() % 3);
  for (int n = 0; n < changes && !text.empty(); ++n) {
    // Found anew in each round, because the previous change may have moved or removed the tokens.
    const auto spans = scalar_spans(text);
    // Gives an index below size, which must not be zero. The loop condition keeps the text from
    // being empty, and the cases that use spans leave early when there are none.
    const auto pick = [&](std::size_t size) { return static_cast<std::size_t>(random() % size); };
    switch (random() % 10) {
      case 0: {  // a byte set to a random or a structural one
        const std::string_view structural = "{}[],:\"\\ 0-.eE\x80\xc3";
        text[pick(text.size())] =
            random() % 2 ? static_cast<char>(random()) : structural[pick(structural.size())];
        break;
      }
      case 1:  // truncated
        // May cut the text down to nothing, which ends the loop.
        text.resize(pick(text.size()));
        break;
      case 2: {  // an escape inside a string
        if (spans.empty()) break;
        const auto& [from, to] = spans[pick(spans.size())];
        // Leaves out bare words and a lone opening quote. For a string of two letters the
        // insertion point is one of three: before, between or after the letters, in each case
        // inside the quotes.
        if (text[from] != '"' || to - from < 2) break;
        text.insert(from + 1 + pick(to - from - 1), escapes[pick(escapes.size())]);
        break;
      }
      case 3:
      case 4:
      case 5: {  // a scalar (key or value) replaced
        if (spans.empty()) break;
        const auto& [from, to] = spans[pick(spans.size())];
        std::string with = replacements[pick(replacements.size())];
        if (random() % 4 == 0) {  // or by another string of the text: a repeated key
          const auto& [f2, t2] = spans[pick(spans.size())];
          // A copy is taken before the replacement alters the text. Putting one key over another
          // is what produces repeated keys.
          with = text.substr(f2, t2 - f2);
        }
        text.replace(from, to - from, with);
        break;
      }
      case 6: {  // a member repeated: the first one after an object's '{' written again
        const std::size_t open = text.find('{', pick(text.size()));
        if (open == std::string::npos || open + 1 >= text.size() || text[open + 1] != '"') break;
        std::size_t end = text.find_first_of(",}", open + 1);
        if (end == std::string::npos) break;
        // The member is taken up to the first comma or brace, so {"name":"s"} becomes
        // {"name":"s","name":"s"}. A member with a nested value may be cut in the middle, which
        // gives a broken text and is just as useful.
        const std::string member = text.substr(open + 1, end - open - 1);
        text.insert(end, "," + member);
        break;
      }
      case 7: {  // a value nested about as deep as the reader allows
        if (spans.empty()) break;
        const auto& [from, to] = spans[pick(spans.size())];
        // Between 118 and 129 arrays. With the one to three levels that surround a token, the
        // total falls on both sides of the limit of 127.
        const std::size_t levels = 118 + pick(12);
        text.replace(from, to - from, std::string(levels, '[') + std::string(levels, ']'));
        break;
      }
      case 8: {  // space where space may be, or where it may not
        // The last of the five characters, a vertical tab, is not space in JSON and breaks the
        // text outside a string, while the others are harmless between tokens. The position may
        // also be the very end.
        text.insert(pick(text.size() + 1), std::string(1, " \t\n\r\v"[pick(5)]));
        break;
      }
      default:  // a byte dropped
        text.erase(pick(text.size()), 1);
        break;
    }
  }
  return text;
}

// Compares both reads on the unchanged bodies first and then on per_seed mutants of each. The
// fixed seed repeats the same texts on every run, so a failure can be reproduced.
template <typename Record>
Tally fuzz_against_two_passes(const std::vector<std::string>& seeds, std::uint64_t seed,
                              int per_seed) {
  std::mt19937_64 random(seed);
  Tally tally;
  for (const auto& valid : seeds) {
    tally.add(expect_one_pass_as_two<Record>(valid));
    for (int i = 0; i < per_seed; ++i) {
      const std::string text = mutate(valid, random);
      tally.add(expect_one_pass_as_two<Record>(text));
      // HasFailure looks at the whole test, so after a first failure the later kinds stop after
      // one mutant each.
      if (::testing::Test::HasFailure()) return tally;  // one failing text is enough to read
    }
  }
  return tally;
}

TEST(BodyTextOnePass, MutatedBodiesOfEveryKindGiveWhatTheTwoPassesGive) {
  // The seeds fill optional members and use both the object and the array forms, since mutations
  // can only reach the fields that a seed contains.
  const std::string index_tail =
      R"("tags":["t","u\u00e9"],"categories":["a::b"],"unresolved_references":["x"],)"
      R"("urls":[{"url":"https://e.org","label":null}],"bookmarks":["b"],)"
      R"("todos":[{"raw":"- [ ] r","description":"d","done":false,"importance":2,)"
      R"("due":null}],"diagnostics_count":3,"jots_version":"1",)"
      R"("inter_jot_resources":[],"cross_file_references":[],)";
  const std::string references =
      R"("references":[{"entry":"e","as":"x","category":"c::d","tags":["u"],)"
      R"("bookmark_range":{"start":"a","end":null}},{"as":"y","entry":"f","fragment":null,)"
      R"("bookmark_range":["s"]}],"file_references":["a.md",{"path":"b.md","bookmark":"x"}],)"
      R"("resources":[{"name":"r"},"s"])";
  std::vector<Tally> tallies;
  // Mutants per seed body. Most kinds with more fields get twice as many, so the ParsedIndex run
  // covers two bodies and 6000 mutants.
  constexpr int kPerSeed = 1500;
  // Each kind has its own generator seed, so adding or changing one kind leaves the mutants of the
  // others as they were.
  tallies.push_back(fuzz_against_two_passes<Ident>(
      {R"({"profile":"p","id":7,"ext":"md"})", R"({"ext":"md","id":-12,"profile":"q\u00e9"})"}, 1,
      kPerSeed));
  tallies.push_back(fuzz_against_two_passes<Birth>(
      {R"({"profile":"p","id":7,"ext":"md","created_at_ns":1700000000000000000})"}, 2,
      2 * kPerSeed));
  tallies.push_back(fuzz_against_two_passes<ParsedIndex>(
      {"{" + index_tail + references + "}",
       "{" + index_tail + R"("references":[],"file_references":[],"resources":[]})"},
      3, 2 * kPerSeed));
  tallies.push_back(fuzz_against_two_passes<AppliedOverlay>(
      {R"({"tags":["a"],"categories":[],"references":[{"entry":"e","as":"x"}],)"
       R"("todos":[["r","d",true,1]]})"},
      4, 2 * kPerSeed));
  tallies.push_back(fuzz_against_two_passes<ObsidianIndex>(
      {R"({"dialect_version":"1","links":[{"space":"s","path":"p","as":"a"},["s","q","b"]],)"
       R"("tasks":[{"raw":"r","done":true}],"properties":{"k":[1,2],"m":{"n":null}}})"},
      5, 2 * kPerSeed));
  tallies.push_back(fuzz_against_two_passes<ProfileConfig>(
      {R"({"name":"p","exclusive":["a","b"],"required":[],"jots_frozen":true,)"
       R"("default_space":"s","default_ext":"txt","parse":{"b":[1,{"c":null}],"a":"x"}})"},
      6, 2 * kPerSeed));
  tallies.push_back(fuzz_against_two_passes<AttachmentBody>(
      {R"({"jot":"j","filename":"f.pdf","size":18446744073709551615,"added_at_ns":-5,)"
       R"("detached":false})"},
      7, kPerSeed));
  tallies.push_back(fuzz_against_two_passes<CounterBody>({R"({"value":42})"}, 8, kPerSeed));
  tallies.push_back(
      fuzz_against_two_passes<SpaceBody>({R"({"name":"s","dialect":"obsidian"})"}, 9, kPerSeed));
  tallies.push_back(fuzz_against_two_passes<TemplateBody>(
      {R"({"profile":"p","name":"n","ext":"txt"})"}, 10, kPerSeed));
  tallies.push_back(fuzz_against_two_passes<SavedQueryBody>(
      {R"({"profile":"p","name":"n","args":["a","b\n"]})"}, 11, kPerSeed));
  tallies.push_back(fuzz_against_two_passes<ExtractionBody>(
      {R"({"of":"h","tool":"t","tool_version":"1.2"})"}, 12, kPerSeed));
  // Every kind met all three outcomes, so the mutants exercised each way out.
  for (std::size_t i = 0; i < tallies.size(); ++i) {
    // The index follows the order of the push_back calls above: 0 is Ident, 1 is Birth, 2 is
    // ParsedIndex.
    SCOPED_TRACE(i);
    // If a change to mutate() leaves too few valid or too many broken texts, these limits fail
    // instead of letting the comparison lose its meaning unnoticed.
    EXPECT_GT(tallies[i].decoded, 10u);
    EXPECT_GT(tallies[i].refused, 10u);
    EXPECT_GT(tallies[i].generic, 10u);
  }
}

// The JSON reader's fuzz seeds, as bodies of a few kinds.
TEST(BodyTextOnePass, TheJsonFuzzSeedsGiveWhatTheTwoPassesGive) {
  // The source directory comes from a macro that the build has to define. A missing directory
  // makes the iterator throw, which fails the test.
  const std::filesystem::path corpus =
      std::filesystem::path(KIV_SOURCE_DIR) / "tests/fuzz/corpus/decode_json";
  std::size_t seen = 0;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(file.path(), std::ios::binary);
    // Reads the bytes unchanged. The extra parentheses around the first iterator keep the line
    // from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(file.path().string());
    // The returned outcome is ignored on purpose: the corpus holds arbitrary JSON, and what counts
    // is that both reads treat it alike.
    expect_one_pass_as_two<Ident>(text);
    expect_one_pass_as_two<ParsedIndex>(text);
    expect_one_pass_as_two<ProfileConfig>(text);
    ++seen;
  }
  // Without this an empty corpus directory would pass with nothing compared.
  EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace kiv
