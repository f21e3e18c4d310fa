/*
 * Converts between UTF-8 bytes and code points. Reading goes through one decoding step that
 * reports the code point, the bytes used and whether they were well-formed; callers advance by
 * that length, which is at least one, so their loops end. They differ in how they treat an
 * ill-formed step: refuse the text, report the offset, or put U+FFFD in its place. Encoding goes
 * through one append function.
 */
#include "platform/unicode/utf8.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace platform::unicode {

DecodedCodePoint decode_code_point(std::string_view bytes, std::size_t pos) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t length = bytes.size();
  std::size_t next = pos;
  UChar32 c = 0;
  // ICU's macro consumes exactly the maximal subpart of an ill-formed sequence.
  U8_NEXT(data, next, length, c);
  // A negative `c` marks ill-formed bytes, with `next` already past them: E2 82 41 gives length 2,
  // and 41 is decoded by the following step.
  if (c < 0) return {kReplacementCharacter, next - pos, false};
  return {static_cast<char32_t>(c), next - pos, true};
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const DecodedCodePoint step = decode_code_point(bytes, pos);
    if (!step.valid) return false;
    pos += step.length;
  }
  return true;
}

std::string display_invalid_utf8(const InvalidUtf8& error) {
  return "invalid utf-8 at byte " + std::to_string(error.offset);
}

std::expected<std::u32string, InvalidUtf8> decode_utf8(std::string_view bytes) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const DecodedCodePoint step = decode_code_point(bytes, pos);
    // `pos` has not moved yet, so "ab" followed by FF reports offset 2.
    if (!step.valid) return std::unexpected(InvalidUtf8{pos});
    out.push_back(step.code_point);
    pos += step.length;
  }
  return out;
}

std::u32string decode_utf8_lossy(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const DecodedCodePoint step = decode_code_point(bytes, pos);
    out.push_back(step.code_point);
    pos += step.length;
  }
  return out;
}

std::string sanitize_utf8(std::string_view bytes) {
  std::string out;
  // Only an estimate: a lone FF byte grows to the three bytes of U+FFFD.
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const DecodedCodePoint step = decode_code_point(bytes, pos);
    if (step.valid) {
      out.append(bytes.substr(pos, step.length));
    } else {
      append_utf8(out, kReplacementCharacter);
    }
    pos += step.length;
  }
  return out;
}

void append_utf8(std::string& out, char32_t code_point) {
  // Must come before the macro below, which encodes without checking its argument.
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    code_point = kReplacementCharacter;
  }
  std::uint8_t buffer[U8_MAX_LENGTH];
  std::size_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(code_point));
  out.append(reinterpret_cast<const char*>(buffer), length);
}

std::string encode_utf8(char32_t code_point) {
  std::string out;
  append_utf8(out, code_point);
  return out;
}

std::string encode_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t c : code_points) append_utf8(out, c);
  return out;
}

}  // namespace platform::unicode
