#include "platform/json/parse.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/json/text_scan.hpp"

namespace platform::json {

namespace {

using text_scan::append_utf8;
using text_scan::read_hex4;
using text_scan::scan_plain;
using text_scan::utf8_sequence_length;

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// from_chars reports both overflow and underflow as out of range. Tells them apart from the
// text (already checked against the grammar): true when the leading significant digit stands at
// or above the units place once the exponent is applied.
bool magnitude_at_least_one(const char* p, const char* end) noexcept {
  if (*p == '-') ++p;
  long long lead = 0;
  bool found = false;
  long long integer_digits = 0;
  const char* q = p;
  while (q != end && is_digit(*q)) {
    ++q;
    ++integer_digits;
  }
  if (*p != '0') {
    lead = integer_digits - 1;
    found = true;
  }
  if (q != end && *q == '.') {
    ++q;
    long long position = 0;
    while (q != end && is_digit(*q)) {
      if (!found && *q != '0') {
        lead = -(position + 1);
        found = true;
      }
      ++position;
      ++q;
    }
  }
  if (!found) return false;  // zero never overflows
  long long exponent = 0;
  if (q != end && (*q == 'e' || *q == 'E')) {
    ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    while (q != end && is_digit(*q)) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (*q - '0');
      ++q;
    }
    if (negative) exponent = -exponent;
  }
  return lead + exponent >= 0;
}

// An iterative reader: open arrays and objects are frames on a fixed stack, and the items and
// members of all open containers wait on two shared stacks until their container closes and takes
// them in one exactly sized move.
// The two stacks, kept per thread from one document to the next: the model parses tens of
// thousands of small bodies in a row, and two fresh blocks of some kilobytes for each came to a
// good part of the parse. A reader that finds them in use (a parse within a parse) has its own.
struct Stacks {
  std::vector<Value> items;
  std::vector<Member> members;
  bool in_use = false;
};

// Stacks grown past this by one large document are let go rather than held for the thread's life.
constexpr std::size_t kKeptStackCapacity = 1024;

Stacks& thread_stacks() {
  thread_local Stacks stacks;
  return stacks;
}

class Reader {
 public:
  explicit Reader(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()),
        stacks_(thread_stacks().in_use ? own_stacks_ : thread_stacks()), items_(stacks_.items),
        members_(stacks_.members) {
    stacks_.in_use = true;
    items_.reserve(64);
    members_.reserve(64);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    items_.clear();
    members_.clear();
    if (items_.capacity() > kKeptStackCapacity) std::vector<Value>().swap(items_);
    if (members_.capacity() > kKeptStackCapacity) std::vector<Member>().swap(members_);
    stacks_.in_use = false;
  }

  std::expected<Value, ParseError> run() {
    if (!read_document()) return std::unexpected(locate());
    return std::move(items_.back());
  }

 private:
  struct Frame {
    std::size_t start;  // in items_ or members_
    bool object;
  };

  // Places a finished value: into the member whose key was just read, or as the next item.
  void emit(Value&& value) {
    if (depth_ > 0 && frames_[depth_ - 1].object) {
      members_.back().value = std::move(value);
    } else {
      items_.push_back(std::move(value));
    }
  }

  bool fail(const char* message, const char* at) noexcept {
    error_message_ = message;
    error_at_ = at;
    return false;
  }

  bool fail_here(const char* message) noexcept {
    return fail(p_ == end_ ? "unexpected end of input" : message, p_);
  }

  ParseError locate() const {
    return error_at(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)),
                    static_cast<std::size_t>(error_at_ - begin_), error_message_);
  }

  void skip_whitespace() noexcept {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool read_document() {
    skip_whitespace();
    for (;;) {
      // A value starts here.
      if (p_ == end_) return fail("unexpected end of input", p_);
      switch (*p_) {
        case '[':
        case '{': {
          if (depth_ == kMaxNesting) return fail("nesting deeper than 127 levels", p_);
          const bool object = *p_ == '{';
          frames_[depth_++] = Frame{object ? members_.size() : items_.size(), object};
          ++p_;
          skip_whitespace();
          if (p_ != end_ && *p_ == (object ? '}' : ']')) {
            ++p_;
            close_container();
            break;
          }
          if (object && !read_key()) return false;
          continue;
        }
        case '"': {
          std::string text;
          if (!read_string(text)) return false;
          emit(Value(std::move(text)));
          break;
        }
        case 't':
          if (!read_literal("true", 4)) return false;
          emit(Value(true));
          break;
        case 'f':
          if (!read_literal("false", 5)) return false;
          emit(Value(false));
          break;
        case 'n':
          if (!read_literal("null", 4)) return false;
          emit(Value());
          break;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
          if (!read_number()) return false;
          break;
        default:
          return fail("expected value", p_);
      }
      // A value is complete: carry on with the containers it closes, up to the next value.
      for (;;) {
        if (depth_ == 0) {
          skip_whitespace();
          if (p_ != end_) return fail("trailing characters after value", p_);
          return true;
        }
        skip_whitespace();
        const Frame& frame = frames_[depth_ - 1];
        if (p_ == end_) return fail("unexpected end of input", p_);
        if (*p_ == ',') {
          ++p_;
          skip_whitespace();
          if (frame.object && !read_key()) return false;
          break;
        }
        if (*p_ == (frame.object ? '}' : ']')) {
          ++p_;
          close_container();
          continue;
        }
        return fail(frame.object ? "expected ',' or '}'" : "expected ',' or ']'", p_);
      }
    }
  }

  void close_container() {
    const Frame frame = frames_[--depth_];
    if (!frame.object) {
      const auto first = items_.begin() + static_cast<std::ptrdiff_t>(frame.start);
      Array items(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
      items_.erase(first, items_.end());
      emit(Value(std::move(items)));
      return;
    }
    const auto first = members_.begin() + static_cast<std::ptrdiff_t>(frame.start);
    std::vector<Member> members(std::make_move_iterator(first),
                                std::make_move_iterator(members_.end()));
    members_.erase(first, members_.end());
    emit(Value(Object(std::move(members))));
  }

  bool read_key() {
    if (p_ == end_ || *p_ != '"') return fail_here("expected string key");
    members_.emplace_back();
    if (!read_string(members_.back().key)) return false;
    skip_whitespace();
    if (p_ == end_ || *p_ != ':') return fail_here("expected ':'");
    ++p_;
    skip_whitespace();
    return true;
  }

  bool read_literal(const char* word, std::size_t length) noexcept {
    if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) {
      return fail("invalid literal", p_);
    }
    p_ += length;
    return true;
  }

  // `p_` is at the opening quote; the text between the quotes is appended to `out`.
  bool read_string(std::string& out) {
    const char* open = p_++;
    const char* run = p_;
    for (;;) {
      p_ = scan_plain(p_, end_);
      if (p_ == end_) return fail("unterminated string", open);
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        out.append(run, p_);
        if (!read_escape(out, open)) return false;
        run = p_;
        continue;
      }
      if (c < 0x20) return fail("control character in string", p_);
      const std::size_t length = utf8_sequence_length(p_, end_);
      if (length == 0) return fail("invalid utf-8", p_);
      p_ += length;
    }
  }

  bool read_escape(std::string& out, const char* open) {
    const char* backslash = p_++;
    if (p_ == end_) return fail("unterminated string", open);
    switch (*p_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return read_unicode_escape(out, backslash);
      default:
        return fail("invalid escape", backslash);
    }
  }

  // `p_` is just after "\u". A high surrogate must be followed at once by an escaped low one.
  bool read_unicode_escape(std::string& out, const char* backslash) {
    std::uint32_t code_point;
    if (!read_hex4(p_, end_, code_point)) return fail("invalid \\u escape", backslash);
    p_ += 4;
    if (code_point >= 0xDC00 && code_point <= 0xDFFF) return fail("unpaired surrogate", backslash);
    if (code_point >= 0xD800 && code_point <= 0xDBFF) {
      std::uint32_t low;
      if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u' || !read_hex4(p_ + 2, end_, low) ||
          low < 0xDC00 || low > 0xDFFF) {
        return fail("unpaired surrogate", backslash);
      }
      p_ += 6;
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, code_point);
    return true;
  }

  bool read_number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return fail_here("invalid number");
    std::uint64_t magnitude = 0;
    bool too_large = false;
    if (*p_ == '0') {
      ++p_;
      if (p_ != end_ && is_digit(*p_)) return fail("invalid number", p_);
    } else {
      for (; p_ != end_ && is_digit(*p_); ++p_) {
        const auto digit = static_cast<std::uint64_t>(*p_ - '0');
        too_large = too_large || __builtin_mul_overflow(magnitude, 10, &magnitude) ||
                    __builtin_add_overflow(magnitude, digit, &magnitude);
      }
    }
    bool fractional = false;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !is_digit(*p_)) return fail_here("invalid number");
      while (p_ != end_ && is_digit(*p_)) ++p_;
      fractional = true;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !is_digit(*p_)) return fail_here("invalid number");
      while (p_ != end_ && is_digit(*p_)) ++p_;
      fractional = true;
    }
    if (!fractional && !too_large) {
      constexpr std::uint64_t kMinSignedMagnitude = std::uint64_t{1} << 63;
      if (!negative) {
        emit(Value(magnitude));
        return true;
      }
      if (magnitude <= kMinSignedMagnitude) {
        const std::int64_t number = magnitude == kMinSignedMagnitude
                                        ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(magnitude);
        emit(Value::from_signed(number));
        return true;
      }
    }
    double number = 0;
    const auto [end, error] = std::from_chars(start, p_, number);
    if (error == std::errc::result_out_of_range) {
      if (magnitude_at_least_one(start, p_)) return fail("number out of range", start);
      number = negative ? -0.0 : 0.0;
    } else if (error != std::errc() || end != p_) {
      return fail("invalid number", start);
    }
    emit(Value(number));
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  const char* error_message_ = "";
  const char* error_at_ = nullptr;
  Stacks own_stacks_;  // declared before stacks_, which may refer to it
  Stacks& stacks_;
  std::vector<Value>& items_;
  std::vector<Member>& members_;
  Frame frames_[kMaxNesting];
  std::size_t depth_ = 0;
};

}  // namespace

std::expected<Value, ParseError> parse(std::string_view text) {
  return Reader(text).run();
}

}  // namespace platform::json
