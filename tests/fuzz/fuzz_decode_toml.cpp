// The TOML reader and the decode function's TOML form on arbitrary bytes: no crash, the two
// accept the same texts, and each document is a tree that JSON can carry.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "druvo/encoding/decode_toml.hpp"
#include "platform/toml/parse.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/interchange_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = platform::toml::parse(text);
  const auto decoded = druvo::decode_toml(text);
  FUZZ_CHECK(tree.has_value() == decoded.has_value());
  if (!tree) return 0;
  FUZZ_CHECK(tree->is_object());
  fuzz::check_json_round_trip(*tree);
  return 0;
}
