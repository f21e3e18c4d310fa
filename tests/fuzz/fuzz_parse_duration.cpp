// parse_duration on arbitrary bytes: no crash, a normalised result, and a text form that reads
// back as the same duration.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "druvo/temporal/format_duration.hpp"
#include "druvo/temporal/parse_duration.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto duration = druvo::parse_duration(text);
  if (!duration) return 0;
  FUZZ_CHECK(duration->nanos < 1000000000);
  const std::string printed = druvo::format_duration(*duration);
  const auto again = druvo::parse_duration(printed);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == *duration);
  return 0;
}
