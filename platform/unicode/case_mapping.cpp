#include "platform/unicode/case_mapping.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>

#include "platform/unicode/icu_chunks.hpp"

namespace platform::unicode {

namespace {

// Case mapping looks at context (final sigma) only across case-ignorable and cased letters, so
// nothing reaches past an ASCII white-space character.
bool after_ascii_space(std::string_view text, std::size_t pos) {
  const char before = text[pos - 1];
  return before == ' ' || (before >= '\t' && before <= '\r');
}

template <class Map>
std::string map_case(std::string_view utf8, Map map) {
  std::string out;
  out.reserve(utf8.size());
  for (std::string_view piece :
       detail::split_for_icu(utf8, detail::kIcuPieceBytes, after_ascii_space)) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(piece.data(), static_cast<std::int32_t>(piece.size())));
    map(text);
    text.toUTF8String(out);
  }
  return out;
}

}  // namespace

std::string to_upper(std::string_view utf8) {
  return map_case(utf8, [](icu::UnicodeString& text) { text.toUpper(icu::Locale::getRoot()); });
}

std::string to_lower(std::string_view utf8) {
  return map_case(utf8, [](icu::UnicodeString& text) { text.toLower(icu::Locale::getRoot()); });
}

}  // namespace platform::unicode
