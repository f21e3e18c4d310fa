// parse_instant on arbitrary bytes: no crash, and every instant it reads prints back to text
// that reads as the same instant.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "druvo/temporal/format_instant.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto instant = druvo::parse_instant(text);
  if (!instant) return 0;
  FUZZ_CHECK(instant->nanos < 1000000000);
  FUZZ_CHECK(!instant->offset || (*instant->offset >= -1439 && *instant->offset <= 1439));
  const std::string printed = druvo::format_instant(*instant);
  const auto again = druvo::parse_instant(printed);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == *instant);
  return 0;
}
