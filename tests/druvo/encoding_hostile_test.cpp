#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "druvo/encoding/decode_json.hpp"
#include "druvo/encoding/decode_toml.hpp"
#include "druvo/encoding/decode_xml.hpp"
#include "druvo/encoding/decode_yaml.hpp"

// Documents built to exhaust the stack or memory of a naive reader must give null, and return.

namespace druvo {
namespace {

constexpr std::size_t kDeep = 100'000;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(HostileInput, DeepJson) {
  EXPECT_FALSE(decode_json(repeat("[", kDeep) + repeat("]", kDeep)));
  EXPECT_FALSE(decode_json(repeat("{\"a\":", kDeep) + "1" + repeat("}", kDeep)));
  EXPECT_FALSE(decode_json(repeat("[", kDeep)));
}

TEST(HostileInput, DeepYaml) {
  EXPECT_FALSE(decode_yaml(repeat("[", kDeep) + repeat("]", kDeep)));
  EXPECT_FALSE(decode_yaml(repeat("{a: ", kDeep) + "1" + repeat("}", kDeep)));
  EXPECT_FALSE(decode_yaml(repeat("- ", kDeep) + "x"));
  std::string block;
  for (std::size_t i = 0; i < 2000; ++i) block += std::string(i, ' ') + "k:\n";
  EXPECT_FALSE(decode_yaml(block));
}

TEST(HostileInput, DeepToml) {
  EXPECT_FALSE(decode_toml("x" + repeat(".a", kDeep) + " = 1\n"));
  EXPECT_FALSE(decode_toml("[x" + repeat(".a", kDeep) + "]\n"));
  EXPECT_FALSE(decode_toml("[[x" + repeat(".a", kDeep) + "]]\n"));
  EXPECT_FALSE(decode_toml("x = " + repeat("[", kDeep) + repeat("]", kDeep) + "\n"));
  EXPECT_FALSE(decode_toml("x = " + repeat("{a = ", kDeep) + "1" + repeat("}", kDeep) + "\n"));
  EXPECT_FALSE(decode_toml("x = " + repeat("{a.b.c = ", kDeep / 4) + "1"));
  // Depth spread over a header, a dotted key and an inline value adds up.
  EXPECT_FALSE(decode_toml("[" + repeat("a.", 60) + "a]\n" + repeat("b.", 60) +
                           "b = " + repeat("[", 10) + repeat("]", 10)));
  EXPECT_TRUE(decode_toml("[" + repeat("a.", 60) + "a]\n" + repeat("b.", 60) +
                          "b = " + repeat("[", 4) + repeat("]", 4)));
}

TEST(HostileInput, DeepXml) {
  EXPECT_FALSE(decode_xml(repeat("<a>", kDeep) + repeat("</a>", kDeep)));
  EXPECT_FALSE(decode_xml(repeat("<a x='1'>", kDeep)));
}

TEST(HostileInput, YamlAliasBombGivesNull) {
  // Nine levels of nine aliases each: 387,420,489 strings if expanded.
  std::string bomb = "a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (char level = 'b'; level <= 'i'; ++level) {
    const std::string previous(1, static_cast<char>(level - 1));
    bomb += std::string(1, level) + ": &" + std::string(1, level) + " [" +
            repeat("*" + previous + ", ", 8) + "*" + previous + "]\n";
  }
  EXPECT_FALSE(decode_yaml(bomb));
  // A few aliases of a small anchor are fine.
  EXPECT_TRUE(decode_yaml("a: &a [1, 2]\nb: [*a, *a, *a]\n"));
}

}  // namespace
}  // namespace druvo
