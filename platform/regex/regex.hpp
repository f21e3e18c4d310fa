#pragma once
// Regular expressions over PCRE2 in UTF and UCP modes. Patterns can come from vault data, so every
// match runs under match, depth and heap limits; a search that reaches one cannot answer and
// fails with a MatchError instead of claiming there is no match. A compiled expression is
// immutable and cheap to copy (copies share the compiled code).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::regex {

// The bounds every match runs under.
inline constexpr std::uint32_t kMatchLimit = 5'000'000;    // backtracking steps
inline constexpr std::uint32_t kDepthLimit = 5'000'000;    // nested backtracking frames
inline constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;  // the interpreter's frame memory

struct CompileError {
  std::string message;     // PCRE2's own text
  std::size_t offset = 0;  // byte offset in the pattern
};

// A search that gave up: the engine reached one of its bounds (or ran out of memory).
struct MatchError {
  enum class Limit : std::uint8_t { Match, Depth, Heap, Memory, Other };
  Limit limit = Limit::Other;
  std::string engine_message;  // PCRE2's own text

  // Names the bound and its size: "the match limit of 5000000 steps".
  std::string describe() const;
};

// What a search cost, for tests of its complexity.
struct MatchWork {
  std::size_t engine_calls = 0;   // calls of the matcher, retries included
  std::size_t checked_bytes = 0;  // subject bytes validated as UTF-8
};

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

// Group 0 is the whole match; a group that did not take part is absent.
struct Match {
  std::vector<std::optional<Span>> groups;
};

template <class T>
using MatchOutcome = std::expected<T, MatchError>;

class Regex {
 public:
  static std::expected<Regex, CompileError> compile(std::string_view pattern);

  const std::string& pattern() const;
  // Capturing groups, not counting group 0.
  std::size_t group_count() const;
  // The number of the group with this name, if there is one.
  std::optional<std::size_t> group_number(std::string_view name) const;

  // Each search validates the subject's UTF-8 once. Ill-formed sequences are searched, not
  // refused: they match nothing.

  // Unanchored: is there a match anywhere in `subject`?
  MatchOutcome<bool> search(std::string_view subject, MatchWork* work = nullptr) const;
  // The leftmost match starting at or after byte `start`.
  MatchOutcome<std::optional<Match>> find(std::string_view subject, std::size_t start = 0,
                                          MatchWork* work = nullptr) const;
  // Every non-overlapping match, left to right (an empty match never repeats at one place).
  MatchOutcome<std::vector<Match>> find_all(std::string_view subject,
                                            MatchWork* work = nullptr) const;

  // Replaces the first match, or every match when `all`, by `replacement` with its group
  // references expanded: "$1" or "$name" (the longest run of ASCII letters, digits and "_"),
  // "${1}" or "${name}", and "$$" for a dollar sign; an unknown or unset group inserts nothing.
  MatchOutcome<std::string> replace(std::string_view subject, std::string_view replacement,
                                    bool all, MatchWork* work = nullptr) const;

 private:
  struct Code;
  class Searcher;
  explicit Regex(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
  std::shared_ptr<const Code> code_;
};

}  // namespace platform::regex
