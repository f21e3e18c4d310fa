#pragma once
// Reading fact bodies straight from their JSON text into records, without a JSON tree between.
//
// One pass over a body. `check_body_text` settles, without allocating, that the text is exactly
// what the JSON reader accepts (platform/json/parse.hpp) and that its top value is an object; a
// text it cannot vouch for in full (a syntax error, or any number that the reader would keep as
// a float) is left to the generic route, which reports or decodes it as it always did.
// `BodyText` reads a text into a record and applies the same rules to every byte on its way, so
// that reading a body needs no check before it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kiv::body_text {

// True when `text` parses (platform::json::parse) to an object all of whose numbers are integers
// kept as integers (no fraction, no exponent, within the 64-bit ranges).
bool check_body_text(std::string_view text) noexcept;

// What a direct read of a record gives: the record, a refusal (the generic decoder would fail the
// record too), or a text it leaves to the generic decoder (one check_body_text does not vouch
// for, or an object that names one of the record's keys twice, where the generic reader keeps
// the last value).
enum class Outcome : std::uint8_t { Decoded, Refused, Generic };

// An integer as written: its sign and its magnitude, at most 2^63 when negative.
struct Integer {
  bool negative = false;
  std::uint64_t magnitude = 0;
};

// A cursor that reads a body and checks it as it goes, by the rules of check_body_text: what it
// reads, and what it skips. The first byte that breaks a rule fails the cursor for good; it then
// stands at the end, where every step stops, and the caller leaves the text to the generic route.
class BodyText {
 public:
  explicit BodyText(std::string_view text) noexcept
      : p_(text.data()), end_(text.data() + text.size()) {}

  void skip_space() noexcept {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // The first byte of the next value (after space); NUL at the end.
  char peek() noexcept {
    skip_space();
    return p_ == end_ ? '\0' : *p_;
  }
  const char* position() const noexcept { return p_; }
  bool failed() const noexcept { return failed_; }
  // After the top value: true when nothing but space follows and no rule was broken.
  bool finish() noexcept {
    skip_space();
    return !failed_ && p_ == end_;
  }

  // At '{': enters the object. Then `next_key` gives each member's key in turn and leaves the
  // cursor at its value; false at the closing '}', which it consumes. The key is viewed in the
  // text when it has no escapes, else decoded into `buffer`; it holds until the next call.
  void enter() noexcept;
  bool next_key(std::string& buffer, std::string_view& key);
  // At '[': as for objects; `next_item` is false at the closing ']', which it consumes.
  bool next_item() noexcept;

  // The value at the cursor, consumed. Each is called only where peek() showed its kind.
  void read_string(std::string& out);
  Integer read_integer() noexcept;
  bool read_bool() noexcept;
  void read_null() noexcept;
  // Skips one value of any kind, nested ones included, without recursion.
  void skip_value() noexcept;

 private:
  void fail() noexcept {
    failed_ = true;
    p_ = end_;
  }
  template <bool Keep>
  bool string(std::string* out);
  bool literal(const char* word, std::size_t length) noexcept;
  bool integer(Integer& number) noexcept;
  bool close() noexcept;

  const char* p_;
  const char* end_;
  // Open containers, the top object included; the JSON reader's limit bounds it.
  std::size_t depth_ = 0;
  // Just entered a container: its first member or its end comes next, not a comma.
  bool fresh_ = false;
  bool failed_ = false;
};

}  // namespace kiv::body_text
