#pragma once
// Regular expressions over PCRE2 in UTF and UCP modes. Patterns can come from vault data, so every
// match runs under match, depth and heap limits; hitting one counts as no match. A compiled
// expression is immutable and cheap to copy (copies share the compiled code).

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::regex {

struct CompileError {
  std::string message;     // PCRE2's own text
  std::size_t offset = 0;  // byte offset in the pattern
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

class Regex {
 public:
  static std::expected<Regex, CompileError> compile(std::string_view pattern);

  const std::string& pattern() const;
  // Capturing groups, not counting group 0.
  std::size_t group_count() const;
  // The number of the group with this name, if there is one.
  std::optional<std::size_t> group_number(std::string_view name) const;

  // Unanchored: is there a match anywhere in `subject`?
  bool search(std::string_view subject) const;
  // The leftmost match starting at or after byte `start`.
  std::optional<Match> find(std::string_view subject, std::size_t start = 0) const;
  // Every non-overlapping match, left to right (an empty match never repeats at one place).
  std::vector<Match> find_all(std::string_view subject) const;

  // Replaces the first match, or every match when `all`, by `replacement` with its group
  // references expanded: "$1" or "$name" (the longest run of ASCII letters, digits and "_"),
  // "${1}" or "${name}", and "$$" for a dollar sign; an unknown or unset group inserts nothing.
  std::string replace(std::string_view subject, std::string_view replacement, bool all) const;

 private:
  struct Code;
  explicit Regex(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
  std::optional<Match> find_from(std::string_view subject, std::size_t start,
                                 bool not_empty_at_start) const;
  std::shared_ptr<const Code> code_;
};

}  // namespace platform::regex
