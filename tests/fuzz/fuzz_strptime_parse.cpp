// strptime_parse and strftime_format on arbitrary patterns and texts: no crash, reads stay in
// the year range the grammar allows, and formatting any instant by any pattern terminates.
// The input is the pattern, a NUL byte and the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "druvo/temporal/strftime_format.hpp"
#include "druvo/temporal/strptime_parse.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view pattern = input.substr(0, split);
  const std::string_view text =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  if (const auto instant = druvo::strptime_parse(text, pattern)) {
    FUZZ_CHECK(instant->nanos == 0);
    // Year 0 to 9999, moved by at most a day of offset.
    FUZZ_CHECK(instant->secs >= -62167219200 - 86400 && instant->secs < 253402300800 + 86400);
    (void)druvo::strftime_format(pattern, *instant);
  }

  // Any instant, taken from the text's first bytes.
  druvo::Instant instant;
  std::int64_t secs = 0;
  if (!text.empty()) std::memcpy(&secs, text.data(), std::min(text.size(), sizeof secs));
  instant.secs = secs;
  if (text.size() > sizeof secs) {
    instant.offset = static_cast<std::int16_t>(static_cast<unsigned char>(text[sizeof secs]) * 131);
  }
  FUZZ_CHECK(druvo::strftime_format(pattern, instant).size() <= pattern.size() * 40 + 1);
  return 0;
}
