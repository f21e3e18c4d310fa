#include "platform/json/write_compact.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::json {

namespace {

// For each byte: 0 when it is written as it is, else the letter after the backslash ('u' for the
// \u00xx form).
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 'u';
  table['"'] = '"';
  table['\\'] = '\\';
  table['\b'] = 'b';
  table['\f'] = 'f';
  table['\n'] = 'n';
  table['\r'] = 'r';
  table['\t'] = 't';
  return table;
}();

// The first byte at or after `p` that needs an escape, sixteen bytes at a time where the CPU
// allows.
const char* scan_unescaped(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i highest_control = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Unsigned "at most 0x1F": the byte is unchanged by taking the minimum with 0x1F.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, highest_control), chunk);
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)), control);
    const int mask = _mm_movemask_epi8(special);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p != end && kEscapes[static_cast<unsigned char>(*p)] == 0) ++p;
  return p;
}

void append_string(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  const char* run = text.data();
  const char* end = text.data() + text.size();
  for (const char* p = scan_unescaped(run, end); p != end; p = scan_unescaped(p + 1, end)) {
    const auto byte = static_cast<unsigned char>(*p);
    const char escape = kEscapes[byte];
    out.append(run, p);
    out += '\\';
    out += escape;
    if (escape == 'u') {
      out += "00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
    run = p + 1;
  }
  out.append(run, end);
  out += '"';
}

template <typename Integer>
void append_integer(std::string& out, Integer number) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
}

void append_float(std::string& out, double number) {
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
  // "1" would read back as an integer; keep the number a float.
  const auto length = static_cast<std::size_t>(result.ptr - buffer);
  if (std::memchr(buffer, '.', length) == nullptr && std::memchr(buffer, 'e', length) == nullptr) {
    out += ".0";
  }
}

}  // namespace

// Open containers are frames on an explicit stack, each with the position of its next child.
void append_compact(std::string& out, const Value& value) {
  struct Frame {
    const Value* container;
    std::size_t next;
  };
  std::vector<Frame> open;
  auto write = [&out, &open](const Value& item) {
    switch (item.kind()) {
      case Kind::Null:
        out += "null";
        break;
      case Kind::Bool:
        out += item.as_bool() ? "true" : "false";
        break;
      case Kind::Unsigned:
        append_integer(out, item.as_unsigned());
        break;
      case Kind::Signed:
        append_integer(out, item.as_signed());
        break;
      case Kind::Float:
        append_float(out, item.as_float());
        break;
      case Kind::String:
        append_string(out, item.as_string());
        break;
      case Kind::Array:
        if (item.as_array().empty()) {
          out += "[]";
        } else {
          out += '[';
          open.push_back(Frame{&item, 0});
        }
        break;
      case Kind::Object:
        if (item.as_object().empty()) {
          out += "{}";
        } else {
          out += '{';
          open.push_back(Frame{&item, 0});
        }
        break;
    }
  };
  write(value);
  while (!open.empty()) {
    Frame& frame = open.back();
    const std::size_t position = frame.next++;
    const Value* child;
    if (const Array* items = frame.container->if_array()) {
      if (position == items->size()) {
        out += ']';
        open.pop_back();
        continue;
      }
      if (position > 0) out += ',';
      child = &(*items)[position];
    } else {
      const Object& members = *frame.container->if_object();
      if (position == members.size()) {
        out += '}';
        open.pop_back();
        continue;
      }
      if (position > 0) out += ',';
      const Member& member = members.at(position);
      append_string(out, member.key);
      out += ':';
      child = &member.value;
    }
    // May push a frame, which would leave `frame` dangling: it is not used past this point.
    write(*child);
  }
}

std::string write_compact(const Value& value) {
  std::string out;
  append_compact(out, value);
  return out;
}

}  // namespace platform::json
