#include "src/queries/lossy_text.hpp"

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/unicode/utf8.hpp"

namespace kiv {

namespace {

// Whether every sequence is well-formed. ASCII, the bulk of most notes, is passed over eight
// bytes at a time; every other sequence is decoded as sanitize_utf8 decodes it.
bool well_formed(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (bytes.size() - pos >= sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + pos, sizeof word);
      if ((word & kHighBits) == 0) {
        pos += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const auto step = platform::unicode::decode_code_point(bytes, pos);
    if (!step.valid) return false;
    pos += step.length;
  }
  return true;
}

}  // namespace

std::string lossy_text(std::string_view bytes) {
  if (well_formed(bytes)) return std::string(bytes);
  return platform::unicode::sanitize_utf8(bytes);
}

std::string lossy_text(std::string&& bytes) {
  if (well_formed(bytes)) return std::move(bytes);
  return platform::unicode::sanitize_utf8(bytes);
}

}  // namespace kiv
