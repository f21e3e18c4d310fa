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

// The code point of a \u escape whose four digits start at `p`, a surrogate pair taken whole,
// with `p` moved past it; false for bad digits and for a lone or unpaired surrogate.
bool read_unicode_escape(const char*& p, const char* end, std::uint32_t& code_point) noexcept {
  if (!read_hex4(p, end, code_point)) return false;
  p += 4;
  if (code_point >= 0xDC00 && code_point <= 0xDFFF) return false;
  if (code_point >= 0xD800 && code_point <= 0xDBFF) {
    std::uint32_t low;
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !read_hex4(p + 2, end, low) || low < 0xDC00 ||
        low > 0xDFFF) {
      return false;
    }
    p += 6;
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
  }
  return true;
}

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

bool is_space(char c) noexcept {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// An integer that the JSON reader keeps as a 64-bit integer (no leading zero, fraction or
// exponent; within 64 bits unsigned and at least -2^63), with `p` moved past its digits; false
// for any other number, valid or not, which is left to the generic route.
bool scan_integer(const char*& p, const char* end, Integer& number) noexcept {
  number.negative = *p == '-';
  if (number.negative) ++p;
  if (p == end || !is_digit(*p)) return false;
  std::uint64_t magnitude = 0;
  if (*p == '0') {
    ++p;
  } else {
    for (; p != end && is_digit(*p); ++p) {
      const auto digit = static_cast<std::uint64_t>(*p - '0');
      if (__builtin_mul_overflow(magnitude, 10, &magnitude) ||
          __builtin_add_overflow(magnitude, digit, &magnitude)) {
        return false;
      }
    }
  }
  if (p != end && (is_digit(*p) || *p == '.' || *p == 'e' || *p == 'E')) return false;
  number.magnitude = magnitude;
  return !number.negative || magnitude <= (std::uint64_t{1} << 63);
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
        return read_unicode_escape(p_, end_, code_point);
      }
      default:
        return false;
    }
  }

  // Only integers that the reader keeps as integers pass; every other number, valid or not, is
  // left to the generic route.
  bool integer() noexcept {
    Integer ignored;
    return scan_integer(p_, end_, ignored);
  }

  const char* p_;
  const char* end_;
};

}  // namespace

bool check_body_text(std::string_view text) noexcept {
  return Checker(text).run();
}

void BodyText::enter() noexcept {
  if (depth_ == platform::json::kMaxNesting) return fail();
  ++depth_;
  ++p_;
  fresh_ = true;
}

bool BodyText::close() noexcept {
  ++p_;
  --depth_;
  fresh_ = false;
  return false;
}

bool BodyText::next_key(std::string& buffer, std::string_view& key) {
  skip_space();
  if (p_ == end_) {
    fail();
    return false;
  }
  if (*p_ == '}') return close();
  if (!fresh_) {
    if (*p_ != ',') {
      fail();
      return false;
    }
    ++p_;
    skip_space();
  }
  fresh_ = false;
  if (p_ == end_ || *p_ != '"') {
    fail();
    return false;
  }
  const char* start = p_ + 1;
  const char* stop = scan_plain(start, end_);
  if (stop != end_ && *stop == '"') {
    key = std::string_view(start, static_cast<std::size_t>(stop - start));
    p_ = stop + 1;
  } else {
    buffer.clear();
    if (!string<true>(&buffer)) {
      fail();
      return false;
    }
    key = buffer;
  }
  skip_space();
  if (p_ == end_ || *p_ != ':') {
    fail();
    return false;
  }
  ++p_;
  skip_space();
  return true;
}

bool BodyText::next_item() noexcept {
  skip_space();
  if (p_ == end_) {
    fail();
    return false;
  }
  if (*p_ == ']') return close();
  if (fresh_) {
    fresh_ = false;
    return true;
  }
  if (*p_ != ',') {
    fail();
    return false;
  }
  ++p_;
  skip_space();
  // Another element must follow the comma; what is there is checked as it is read.
  return true;
}

// A string at the cursor's quote, checked, and decoded into `out` when kept.
template <bool Keep>
bool BodyText::string(std::string* out) {
  ++p_;
  const char* run = p_;
  for (;;) {
    p_ = scan_plain(p_, end_);
    if (p_ == end_) return false;
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      if constexpr (Keep) out->append(run, static_cast<std::size_t>(p_ - run));
      ++p_;
      return true;
    }
    if (c == '\\') {
      if constexpr (Keep) out->append(run, static_cast<std::size_t>(p_ - run));
      ++p_;
      if (p_ == end_) return false;
      char plain = 0;
      switch (*p_++) {
        case '"':
        case '\\':
        case '/':
          plain = p_[-1];
          break;
        case 'b':
          plain = '\b';
          break;
        case 'f':
          plain = '\f';
          break;
        case 'n':
          plain = '\n';
          break;
        case 'r':
          plain = '\r';
          break;
        case 't':
          plain = '\t';
          break;
        case 'u': {
          std::uint32_t code_point;
          if (!read_unicode_escape(p_, end_, code_point)) return false;
          if constexpr (Keep) append_utf8(*out, code_point);
          run = p_;
          continue;
        }
        default:
          return false;
      }
      if constexpr (Keep) *out += plain;
      run = p_;
      continue;
    }
    if (c < 0x20) return false;
    // Non-ASCII: one well-formed UTF-8 sequence, taken as it is.
    const std::size_t length = utf8_sequence_length(p_, end_);
    if (length == 0) return false;
    p_ += length;
  }
}

void BodyText::read_string(std::string& out) {
  if (!string<true>(&out)) fail();
}

bool BodyText::literal(const char* word, std::size_t length) noexcept {
  if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) {
    return false;
  }
  p_ += length;
  return true;
}

// As the check reads integers: anything the JSON reader would not keep as a 64-bit integer
// breaks the rules.
bool BodyText::integer(Integer& number) noexcept {
  return scan_integer(p_, end_, number);
}

Integer BodyText::read_integer() noexcept {
  Integer number;
  if (!integer(number)) {
    fail();
    return {};
  }
  return number;
}

bool BodyText::read_bool() noexcept {
  const bool value = *p_ == 't';
  if (!(value ? literal("true", 4) : literal("false", 5))) fail();
  return value;
}

void BodyText::read_null() noexcept {
  if (!literal("null", 4)) fail();
}

void BodyText::skip_value() noexcept {
  skip_space();
  // Which containers opened here are objects, one bit per level.
  std::uint64_t object_at[(platform::json::kMaxNesting + 64) / 64] = {};
  std::size_t open = 0;
  auto is_object = [&](std::size_t level) { return (object_at[level / 64] >> (level % 64)) & 1; };
  // A member's key and its colon, after an object's '{' or a comma.
  auto member_key = [&] {
    if (p_ == end_ || *p_ != '"' || !string<false>(nullptr)) return false;
    skip_space();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skip_space();
    return true;
  };
  for (;;) {
    if (p_ == end_) return fail();
    switch (*p_) {
      case '[':
      case '{': {
        if (depth_ == platform::json::kMaxNesting) return fail();
        const bool object = *p_ == '{';
        if (object)
          object_at[open / 64] |= std::uint64_t{1} << (open % 64);
        else
          object_at[open / 64] &= ~(std::uint64_t{1} << (open % 64));
        ++open;
        ++depth_;
        ++p_;
        skip_space();
        if (p_ != end_ && *p_ == (object ? '}' : ']')) {
          ++p_;
          --open;
          --depth_;
          break;
        }
        if (object && !member_key()) return fail();
        continue;
      }
      case '"':
        if (!string<false>(nullptr)) return fail();
        break;
      case 't':
        if (!literal("true", 4)) return fail();
        break;
      case 'f':
        if (!literal("false", 5)) return fail();
        break;
      case 'n':
        if (!literal("null", 4)) return fail();
        break;
      default: {
        Integer number;
        if (!integer(number)) return fail();
        break;
      }
    }
    // A value is complete: close what it closes, up to the next value or the end of this one.
    for (;;) {
      if (open == 0) return;
      skip_space();
      if (p_ == end_) return fail();
      const bool object = is_object(open - 1);
      if (*p_ == ',') {
        ++p_;
        skip_space();
        if (object && !member_key()) return fail();
        break;
      }
      if (*p_ == (object ? '}' : ']')) {
        ++p_;
        --open;
        --depth_;
        continue;
      }
      return fail();
    }
  }
}

}  // namespace kiv::body_text
