// The YAML reader and the decode function's YAML form on arbitrary bytes: no crash or runaway
// alias expansion, the two accept the same texts, and each document is a tree that JSON can
// carry.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "druvo/encoding/decode_yaml.hpp"
#include "platform/yaml/parse.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/interchange_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = platform::yaml::parse(text);
  const auto decoded = druvo::decode_yaml(text);
  FUZZ_CHECK(tree.has_value() == decoded.has_value());
  if (!tree) return 0;
  fuzz::check_json_round_trip(*tree);
  return 0;
}
