#include "src/facts/body_text.hpp"

#include <cstddef>
#include <cstring>

#include "platform/json/parse.hpp"
#include "platform/json/text_scan.hpp"

namespace kiv::body_text {

namespace {

using platform::json::text_scan::append_utf8;
using platform::json::text_scan::read_hex4;
using platform::json::text_scan::scan_plain;
using platform::json::text_scan::utf8_sequence_length;

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

bool is_space(char c) noexcept {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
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

bool BodyText::next_key(std::string& buffer, std::string_view& key) {
  skip_space();
  if (*p_ == ',') {
    ++p_;
    skip_space();
  }
  if (*p_ == '}') {
    ++p_;
    return false;
  }
  const char* start = p_ + 1;
  const char* stop = scan_plain(start, end_);
  if (*stop == '"') {
    key = std::string_view(start, static_cast<std::size_t>(stop - start));
    p_ = stop + 1;
  } else {
    buffer.clear();
    read_string(buffer);
    key = buffer;
  }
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
      out.append(run, static_cast<std::size_t>(p_ - run));
      ++p_;
      return;
    }
    if (c != '\\') {
      ++p_;
      continue;
    }
    out.append(run, static_cast<std::size_t>(p_ - run));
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
