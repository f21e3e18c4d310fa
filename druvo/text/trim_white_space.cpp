#include "druvo/text/trim_white_space.hpp"

#include <cstddef>

#include "platform/unicode/properties.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {

namespace {

struct CodePointAt {
  bool white;
  std::size_t length;
};

CodePointAt code_point_at(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) return {platform::unicode::is_white_space(byte), 1};
  const auto step = platform::unicode::decode_code_point(text, pos);
  return {step.valid && platform::unicode::is_white_space(step.code_point), step.length};
}

}  // namespace

std::string_view trim_leading_white_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const CodePointAt at = code_point_at(text, pos);
    if (!at.white) break;
    pos += at.length;
  }
  return text.substr(pos);
}

std::string_view trim_white_space(std::string_view text) {
  text = trim_leading_white_space(text);
  // UTF-8 cannot be decoded backwards reliably when ill-formed, so walk forwards and remember
  // where the last character that is not white space ended.
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const CodePointAt at = code_point_at(text, pos);
    pos += at.length;
    if (!at.white) end = pos;
  }
  return text.substr(0, end);
}

}  // namespace druvo
