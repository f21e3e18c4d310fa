#include "src/facts/body_text.hpp"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/json/parse.hpp"

namespace kiv::body_text {

namespace {

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

bool is_space(char c) noexcept {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first byte at or after `p` that ends a plain run inside a string: a quote, a backslash, a
// control character or a non-ASCII byte. Sixteen bytes at a time where the CPU allows.
const char* scan_plain(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - p >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A signed compare: bytes from 0x80 up are negative, so one test finds both the control
    // characters and the non-ASCII bytes.
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                     _mm_cmplt_epi8(chunk, space));
    const int mask = _mm_movemask_epi8(special);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  for (; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
  }
  return end;
}

// The length of the well-formed UTF-8 sequence that starts with the non-ASCII byte at `at`, or 0;
// the same sequences as the JSON reader takes.
std::size_t utf8_sequence_length(const char* at, const char* end) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(at);
  const std::size_t available = static_cast<std::size_t>(end - at);
  auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  const unsigned char lead = p[0];
  if (lead >= 0xC2 && lead <= 0xDF) return available >= 2 && continuation(p[1]) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (available < 3) return 0;
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return p[1] >= low && p[1] <= high && continuation(p[2]) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (available < 4) return 0;
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= low && p[1] <= high && continuation(p[2]) && continuation(p[3]) ? 4 : 0;
  }
  return 0;
}

bool read_hex4(const char* p, const char* end, std::uint32_t& out) noexcept {
  if (end - p < 4) return false;
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = p[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  out = value;
  return true;
}

void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// The checking pass: the grammar of the JSON reader, with its limits, and nothing built.
class Checker {
 public:
  explicit Checker(std::string_view text) noexcept
      : p_(text.data()), end_(text.data() + text.size()) {}

  bool run() noexcept {
    skip_space();
    if (p_ == end_ || *p_ != '{') return false;
    std::size_t depth = 0;
    // Which open containers are objects, one bit per level; the reader's limit is 127 levels.
    bool object_at[platform::json::kMaxNesting + 1] = {};
    for (;;) {
      if (p_ == end_) return false;
      switch (*p_) {
        case '[':
        case '{': {
          if (depth == platform::json::kMaxNesting) return false;
          const bool object = *p_ == '{';
          object_at[depth++] = object;
          ++p_;
          skip_space();
          if (p_ != end_ && *p_ == (object ? '}' : ']')) {
            ++p_;
            --depth;
            break;
          }
          if (object && !key()) return false;
          continue;
        }
        case '"':
          if (!string()) return false;
          break;
        case 't':
          if (!literal("true", 4)) return false;
          break;
        case 'f':
          if (!literal("false", 5)) return false;
          break;
        case 'n':
          if (!literal("null", 4)) return false;
          break;
        default:
          if (!integer()) return false;
          break;
      }
      // A value is complete: close what it closes, up to the next value.
      for (;;) {
        skip_space();
        if (depth == 0) return p_ == end_;
        if (p_ == end_) return false;
        const bool object = object_at[depth - 1];
        if (*p_ == ',') {
          ++p_;
          skip_space();
          if (object && !key()) return false;
          break;
        }
        if (*p_ == (object ? '}' : ']')) {
          ++p_;
          --depth;
          continue;
        }
        return false;
      }
    }
  }

 private:
  void skip_space() noexcept {
    while (p_ != end_ && is_space(*p_)) ++p_;
  }

  bool key() noexcept {
    if (p_ == end_ || *p_ != '"' || !string()) return false;
    skip_space();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skip_space();
    return true;
  }

  bool literal(const char* word, std::size_t length) noexcept {
    if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) {
      return false;
    }
    p_ += length;
    return true;
  }

  bool string() noexcept {
    ++p_;
    for (;;) {
      p_ = scan_plain(p_, end_);
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!escape()) return false;
        continue;
      }
      if (c < 0x20) return false;
      if (c < 0x80) {
        ++p_;
        continue;
      }
      const std::size_t length = utf8_sequence_length(p_, end_);
      if (length == 0) return false;
      p_ += length;
    }
  }

  bool escape() noexcept {
    ++p_;
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        return true;
      case 'u': {
        std::uint32_t code_point;
        if (!read_hex4(p_, end_, code_point)) return false;
        p_ += 4;
        if (code_point >= 0xDC00 && code_point <= 0xDFFF) return false;
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
          std::uint32_t low;
          if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u' || !read_hex4(p_ + 2, end_, low) ||
              low < 0xDC00 || low > 0xDFFF) {
            return false;
          }
          p_ += 6;
        }
        return true;
      }
      default:
        return false;
    }
  }

  // Only integers that the reader keeps as integers pass; every other number, valid or not, is
  // left to the generic route.
  bool integer() noexcept {
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    std::uint64_t magnitude = 0;
    if (*p_ == '0') {
      ++p_;
    } else {
      for (; p_ != end_ && is_digit(*p_); ++p_) {
        const auto digit = static_cast<std::uint64_t>(*p_ - '0');
        if (__builtin_mul_overflow(magnitude, 10, &magnitude) ||
            __builtin_add_overflow(magnitude, digit, &magnitude)) {
          return false;
        }
      }
    }
    if (p_ != end_ && (is_digit(*p_) || *p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    return !negative || magnitude <= (std::uint64_t{1} << 63);
  }

  const char* p_;
  const char* end_;
};

}  // namespace

bool check_body_text(std::string_view text) noexcept {
  return Checker(text).run();
}

bool BodyText::next_key(std::string& key) {
  skip_space();
  if (*p_ == ',') {
    ++p_;
    skip_space();
  }
  if (*p_ == '}') {
    ++p_;
    return false;
  }
  key.clear();
  read_string(key);
  skip_space();
  ++p_;  // ':'
  skip_space();
  return true;
}

bool BodyText::next_item() noexcept {
  skip_space();
  if (*p_ == ',') {
    ++p_;
    skip_space();
  }
  if (*p_ == ']') {
    ++p_;
    return false;
  }
  return true;
}

void BodyText::read_string(std::string& out) {
  ++p_;
  const char* run = p_;
  for (;;) {
    // The text is valid: a byte that ends a plain run is a quote, a backslash or part of a
    // well-formed UTF-8 sequence, which is taken as it is.
    p_ = scan_plain(p_, end_);
    const char c = *p_;
    if (c == '"') {
      out.append(run, p_);
      ++p_;
      return;
    }
    if (c != '\\') {
      ++p_;
      continue;
    }
    out.append(run, p_);
    ++p_;
    switch (*p_++) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        std::uint32_t code_point = 0;
        read_hex4(p_, end_, code_point);
        p_ += 4;
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
          std::uint32_t low = 0;
          read_hex4(p_ + 2, end_, low);
          p_ += 6;
          code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, code_point);
        break;
      }
      default:  // '"', '\\' and '/' stand for themselves
        out += p_[-1];
        break;
    }
    run = p_;
  }
}

Integer BodyText::read_integer() noexcept {
  Integer number;
  number.negative = *p_ == '-';
  if (number.negative) ++p_;
  for (; p_ != end_ && is_digit(*p_); ++p_) {
    number.magnitude = number.magnitude * 10 + static_cast<std::uint64_t>(*p_ - '0');
  }
  return number;
}

bool BodyText::read_bool() noexcept {
  const bool value = *p_ == 't';
  p_ += value ? 4 : 5;
  return value;
}

void BodyText::skip_string() noexcept {
  ++p_;
  for (;;) {
    p_ = scan_plain(p_, end_);
    const char c = *p_++;
    if (c == '"') return;
    if (c == '\\') ++p_;  // the escaped byte; the rest of a \u escape is plain
  }
}

void BodyText::skip_value() noexcept {
  std::size_t depth = 0;
  for (;;) {
    skip_space();
    switch (*p_) {
      case '"':
        skip_string();
        break;
      case '{':
      case '[':
        ++depth;
        ++p_;
        continue;
      case '}':
      case ']':
        --depth;
        ++p_;
        break;
      case ',':
      case ':':
        ++p_;
        continue;
      default:
        // A literal or a number: up to the next delimiter.
        while (p_ != end_ && *p_ != ',' && *p_ != '}' && *p_ != ']' && !is_space(*p_)) ++p_;
        break;
    }
    if (depth == 0) return;
  }
}

}  // namespace kiv::body_text
