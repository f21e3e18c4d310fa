/*
 * Fixes the order in which the rules for a state blob are applied, the message for each refusal,
 * and what an accepted blob yields. The helpers build JSON from raw fragments, so one member can
 * be broken or left out while the others stay valid. Each text then goes through parse_state_blob,
 * and the outcome is compared with its table row.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/parse.hpp"
#include "vault/cartulor/fact/parse_state_blob.hpp"

namespace {

using vault::cartulor::parse_state_blob;
using vault::hordel::Hash;

// Two well-formed, different hashes, so that order and repeats among the facts can be seen.
const std::string kA = "3d8e31a1c557d23d6d4e7eb0d6d73df5bbb702d6fc79b78dd8e81e563e28caea";
const std::string kB = std::string(64, '0');

// A state blob whose members are given as raw JSON text; an empty value drops the member.
std::string state(std::string previous = "null", std::string added = "[]",
                  std::string created = "5", std::string type = R"("state")",
                  std::string version = "1") {
  // Strings have to bring their own quotes, which lets a test pass a bare word or a value of the
  // wrong JSON type.
  std::string out = "{";
  const std::pair<const char*, std::string*> members[] = {{"type", &type},
                                                          {"version", &version},
                                                          {"previous", &previous},
                                                          {"added_facts", &added},
                                                          {"created_at_ns", &created}};
  for (const auto& [key, value] : members) {
    if (value->empty()) continue;
    // The length is 1 while only the brace is written, so the first member kept gets no comma,
    // even when type was dropped.
    if (out.size() > 1) out += ',';
    out += std::string("\"") + key + "\":" + *value;
  }
  return out + "}";
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Rules run from the outside in: JSON, object, type, version, previous, added_facts,
// created_at_ns. An absent member and one of the wrong type share a message. The number 1.0 does
// not pass as version 1, and 9223372036854775808, one past the signed 64-bit range, counts as a
// missing created_at_ns.
TEST(ParseStateBlob, RefusalsInRuleOrder) {
  // Still 64 characters long, so only the uppercase letter is at fault.
  const std::string upper = "A" + kA.substr(1);
  const struct {
    std::string text;
    std::string message;  // after "malformed: "
  } cases[] = {
      {"[1]", "state blob is not an object"},
      {state("null", "[]", "5", R"("fact")"), "state blob: type != \"state\""},
      {state("null", "[]", "5", ""), "state blob: type != \"state\""},
      {state("null", "[]", "5", R"("state")", "1.0"), "state blob: version != 1"},
      {state("null", "[]", "5", R"("state")", ""), "state blob: version != 1"},
      {state("false"), "state blob: missing previous"},
      {state(""), "state blob: missing previous"},
      {state("[]"), "state blob: missing previous"},
      {state(quoted(upper)),
       "state blob: bad previous: "
       "hash contains invalid character (must be lowercase hex)"},
      {state(quoted(kA + "00")), "state blob: bad previous: hash must be 64 hex digits"},
      {state("null", ""), "state blob: missing added_facts"},
      {state("null", quoted(kA)), "state blob: missing added_facts"},
      {state("null", "[" + quoted(kA) + ",7]"), "state blob: non-string fact hash"},
      {state("null", "[" + quoted(kA) + "," + quoted(kA.substr(1)) + "]"),
       "state blob: bad fact hash: hash must be 64 hex digits"},
      {state("null", "[" + quoted(upper) + "]"),
       "state blob: bad fact hash: hash contains invalid character (must be lowercase hex)"},
      {state("null", "[]", ""), "state blob: missing created_at_ns"},
      {state("null", "[]", R"("5")"), "state blob: missing created_at_ns"},
      {state("null", "[]", "5.0"), "state blob: missing created_at_ns"},
      {state("null", "[]", "9223372036854775808"), "state blob: missing created_at_ns"},
      {state("null", "[]", "-9223372036854775809"), "state blob: missing created_at_ns"},
      // The earlier rule wins when several are broken.
      {state("false", "7", "x"), "state blob is not JSON: "},
      {state("false", "7"), "state blob: missing previous"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_state_blob(c.text);
    EXPECT_FALSE(parsed);
    if (parsed) continue;
    // A message ending in a colon and a space is only a prefix; the JSON reader's own words follow
    // it and are compared in the next test.
    if (c.message.ends_with(": ")) {
      EXPECT_TRUE(parsed.error().message().starts_with("malformed: " + c.message))
          << parsed.error().message();
    } else {
      EXPECT_EQ(parsed.error().message(), "malformed: " + c.message);
    }
  }
}

TEST(ParseStateBlob, JsonFailuresCarryTheReadersMessage) {
  // A complete object with a comma after it. The expected text comes from running the JSON reader
  // over the same input, so this checks that its message is passed on, whatever the wording.
  const std::string text = state() + ",";
  const auto parsed = parse_state_blob(text);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().message(),
            "malformed: state blob is not JSON: " +
                platform::json::display_parse_error(platform::json::parse(text).error()));
}

TEST(ParseStateBlob, ReadsTheState) {
  const struct {
    std::string text;
    bool has_previous;
    // In blob order with repeats kept: the second row lists kB, kA, kB and must get all three
    // back. The last row shows that member order is free and an unknown member is ignored.
    std::vector<std::string> facts;
    std::int64_t created_at_ns;
  } cases[] = {
      {state(), false, {}, 5},
      {state(quoted(kA), "[" + quoted(kB) + "," + quoted(kA) + "," + quoted(kB) + "]", "-5"),
       true,
       {kB, kA, kB},
       -5},
      {state("null", "[]", "9223372036854775807"), false, {}, 9223372036854775807},
      {state("null", "[]", "-9223372036854775808"), false, {}, INT64_MIN},
      {R"({"created_at_ns":1,"added_facts":[],"other":1.5,"previous":null,"version":1,"type":"state"})",
       false,
       {},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_state_blob(c.text);
    EXPECT_TRUE(parsed) << parsed.error().message();
    if (!parsed) continue;
    EXPECT_EQ(parsed->previous.has_value(), c.has_previous);
    if (c.has_previous) {
      // kA is the only previous hash the table uses.
      EXPECT_EQ(parsed->previous->to_hex(), kA);
    }
    std::vector<std::string> facts;
    for (const auto& hash : parsed->added_facts) facts.push_back(hash.to_hex());
    EXPECT_EQ(facts, c.facts);
    EXPECT_EQ(parsed->created_at_ns, c.created_at_ns);
  }
}

}  // namespace
