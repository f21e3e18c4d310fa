/*
 * Replaces references in a single pass: unescape_xml copies the stretches between them and hands
 * each name to resolve_xml_reference, which knows five names and passes numbers to
 * character_reference. A failure at any step makes the whole result none, with no partial text.
 */
#include "druvo/encoding/xml_references.hpp"

#include <cstdint>

#include "platform/unicode/utf8.hpp"

namespace druvo {

namespace {

std::optional<char32_t> character_reference(std::string_view digits, int base) {
  // Covers "#" and "#x" with nothing behind them.
  if (digits.empty()) return std::nullopt;
  std::uint32_t code = 0;
  for (char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    code = code * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    // Checked after each digit, so the next step stays far within 32 bits and a long row of digits
    // cannot wrap around to a valid code.
    if (code > 0x10FFFF) return std::nullopt;
  }
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(code);
}

}  // namespace

std::optional<std::string> resolve_xml_reference(std::string_view name) {
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "quot") return "\"";
  if (name == "apos") return "'";
  if (!name.starts_with('#')) return std::nullopt;
  // "#x41" gives 4 * 16 + 1 = 65, the same "A" as "#65". A capital X takes the decimal path and
  // fails there as no digit.
  const std::optional<char32_t> code = name.starts_with("#x")
                                           ? character_reference(name.substr(2), 16)
                                           : character_reference(name.substr(1), 10);
  if (!code) return std::nullopt;
  return platform::unicode::encode_utf8(*code);
}

std::optional<std::string> unescape_xml(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  std::size_t pos = 0;
  while (pos < raw.size()) {
    const std::size_t amp = raw.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(pos));
      break;
    }
    out.append(raw.substr(pos, amp - pos));
    const std::size_t semicolon = raw.find(';', amp + 1);
    if (semicolon == std::string_view::npos) return std::nullopt;
    auto replaced = resolve_xml_reference(raw.substr(amp + 1, semicolon - amp - 1));
    if (!replaced) return std::nullopt;
    // The replacement is not scanned again: "&amp;lt;" becomes the text "&lt;", not "<".
    out += *replaced;
    pos = semicolon + 1;
  }
  return out;
}

}  // namespace druvo
