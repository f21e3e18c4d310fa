// The strict JSON reader and the decode function's JSON form on arbitrary bytes: no crash, the
// two accept the same texts, and whatever reads prints (write_compact) to a text that reads
// back as the same tree.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "druvo/encoding/decode_json.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/write_compact.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = platform::json::parse(text);
  const auto decoded = druvo::decode_json(text);
  FUZZ_CHECK(tree.has_value() == decoded.has_value());
  if (!tree) return 0;
  const std::string printed = platform::json::write_compact(*tree);
  const auto again = platform::json::parse(printed);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == *tree);
  FUZZ_CHECK(platform::json::write_compact(*again) == printed);
  return 0;
}
