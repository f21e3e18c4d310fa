// The decode function's XML form on arbitrary bytes: no crash, and a document decodes to null
// (no element), a text (a bare root) or a record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "druvo/encoding/decode_xml.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto decoded = druvo::decode_xml(text);
  if (!decoded) return 0;
  FUZZ_CHECK(decoded->is_null() || decoded->is_text() || decoded->is_record());
  // The same text decodes the same way every time.
  const auto again = druvo::decode_xml(text);
  FUZZ_CHECK(again.has_value() && *again == *decoded);
  return 0;
}
