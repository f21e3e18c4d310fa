/*
 * Validates a fold table's header and size, then looks code points up by binary search over the
 * eight-byte pairs in place. A lookup cannot fail, since a code point without a usable pair comes
 * back unchanged.
 */
#include "ordinel/fold/fold_table.hpp"

#include <string>
#include <string_view>

#include "ordinel/base/little_endian.hpp"

namespace ordinel {

namespace {

std::unexpected<CollatorError> data_error(std::string_view reason) {
  std::string text = "fold table: ";
  text += reason;
  return std::unexpected(CollatorError{CollatorError::Data{std::move(text)}});
}

// Surrogates (D800 to DFFF) and values above 10FFFF are not scalar values.
bool is_scalar_value(std::uint32_t c) {
  return c < 0x110000 && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::expected<FoldTable, CollatorError> parse_fold_table(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFoldHeaderSize ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "ORNF") {
    return data_error("bad magic or truncated header");
  }
  if (read_u32(bytes.data() + 4) != 1) return data_error("unsupported version");
  const std::uint32_t count = read_u32(bytes.data() + 8);
  // The 64-bit product keeps a huge count from wrapping to a small size and passing the check.
  if (bytes.size() < kFoldHeaderSize + 8 * std::uint64_t{count}) {
    return data_error("truncated body");
  }
  return FoldTable{bytes.subspan(kFoldHeaderSize, 8 * std::size_t{count}), count};
}

char32_t fold_code_point(const FoldTable& table, char32_t cp) {
  std::size_t low = 0;
  std::size_t high = table.pair_count;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const std::uint32_t from = read_u32(table.pairs.data() + 8 * mid);
    if (from > cp) {
      high = mid;
    } else if (from < cp) {
      low = mid + 1;
    } else {
      const std::uint32_t to = read_u32(table.pairs.data() + 8 * mid + 4);
      // The target is tested here because parsing does not walk the pairs.
      return is_scalar_value(to) ? static_cast<char32_t>(to) : cp;
    }
  }
  return cp;
}

}  // namespace ordinel
