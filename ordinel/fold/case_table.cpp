/*
 * Checks the header and size of a case table once, then answers property queries by binary search
 * directly in the bytes. Parsing splits the body into two spans, and both queries go through
 * in_ranges, which reads by count and does not look at the span's size.
 */
#include "ordinel/fold/case_table.hpp"

#include <string>
#include <string_view>

#include "ordinel/base/little_endian.hpp"

namespace ordinel {

namespace {

std::unexpected<CollatorError> data_error(std::string_view reason) {
  std::string text = "case table: ";
  text += reason;
  return std::unexpected(CollatorError{CollatorError::Data{std::move(text)}});
}

bool in_ranges(std::span<const std::uint8_t> ranges, std::uint32_t count, char32_t cp) {
  // The first range whose last code point is at or above cp is the only one that can hold it.
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (read_u32(ranges.data() + 8 * mid + 4) < cp) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  // A low equal to count means cp lies above the last range. Otherwise cp may still fall in a gap:
  // with ranges {10, 20} and {30, 40}, cp 25 stops at the second range and fails because 30 > 25.
  return low < count && read_u32(ranges.data() + 8 * low) <= cp;
}

}  // namespace

std::expected<CaseTable, CollatorError> parse_case_table(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kCaseHeaderSize ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "ORNC") {
    return data_error("bad magic or truncated header");
  }
  if (read_u32(bytes.data() + 4) != 1) return data_error("unsupported version");
  const std::uint32_t lower = read_u32(bytes.data() + 8);
  const std::uint32_t upper = read_u32(bytes.data() + 12);
  // Summed and multiplied in 64 bits: 0x20000000 ranges take 2^32 bytes, which 32 bits would wrap
  // to 0. Bytes beyond the two lists are accepted and ignored.
  if (bytes.size() < kCaseHeaderSize + 8 * (std::uint64_t{lower} + upper)) {
    return data_error("truncated body");
  }
  const std::size_t lower_size = 8 * std::size_t{lower};
  return CaseTable{bytes.subspan(kCaseHeaderSize, lower_size),
                   bytes.subspan(kCaseHeaderSize + lower_size, 8 * std::size_t{upper}), lower,
                   upper};
}

bool has_lowercase_property(const CaseTable& table, char32_t cp) {
  return in_ranges(table.lower, table.lower_count, cp);
}

bool has_uppercase_property(const CaseTable& table, char32_t cp) {
  return in_ranges(table.upper, table.upper_count, cp);
}

}  // namespace ordinel
