#pragma once
// UTF-8 decoding, validation and encoding. Ill-formed input is handled the Unicode way: each
// maximal subpart of an ill-formed sequence stands for one U+FFFD, as Python's
// bytes.decode("utf-8", "replace") does.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace platform::unicode {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One step of decoding: the code point at a byte position and how many bytes it took. An
// ill-formed sequence gives U+FFFD with `valid` false and `length` covering its maximal subpart
// (at least one byte).
struct DecodedCodePoint {
  char32_t code_point;
  std::size_t length;
  bool valid;
};

// Decodes the code point that starts at `pos`, which must be less than `bytes.size()`.
DecodedCodePoint decode_code_point(std::string_view bytes, std::size_t pos);

bool is_valid_utf8(std::string_view bytes);

// Where strict decoding stopped: the byte offset of the first ill-formed sequence.
struct InvalidUtf8 {
  std::size_t offset;
};

std::string display_invalid_utf8(const InvalidUtf8& error);

std::expected<std::u32string, InvalidUtf8> decode_utf8(std::string_view bytes);
std::u32string decode_utf8_lossy(std::string_view bytes);
// The text made valid: well-formed sequences are kept, ill-formed ones become U+FFFD.
std::string sanitize_utf8(std::string_view bytes);

// A surrogate or a value above U+10FFFF is not a scalar value; it is written as U+FFFD.
void append_utf8(std::string& out, char32_t code_point);
std::string encode_utf8(char32_t code_point);
std::string encode_utf8(std::u32string_view code_points);

}  // namespace platform::unicode
