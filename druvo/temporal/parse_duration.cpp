/*
 * Reads duration text by summing its components as a 128-bit nanosecond count, which
 * duration_from_nanos then splits into seconds and nanoseconds. parse_duration trims the text,
 * takes off a minus sign and looks at the next character: 'P' in either case selects read_iso, and
 * anything else goes to read_unit_pairs if no minus was seen. Both readers cut out runs of digits
 * and points and leave it to decimal_to_nanos to refuse malformed ones.
 */
#include "druvo/temporal/parse_duration.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "druvo/temporal/decimal_to_nanos.hpp"
#include "druvo/text/trim_white_space.hpp"

namespace druvo {

namespace {

constexpr std::uint64_t kSecond = 1'000'000'000;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr std::uint64_t kHour = 3600 * kSecond;
constexpr std::uint64_t kDay = 86400 * kSecond;
constexpr std::uint64_t kWeek = 604800 * kSecond;

struct UnitWord {
  std::string_view word;
  std::uint64_t nanos;
};

// Compared exactly and with case, so "H" is no unit here although read_iso takes it.
constexpr auto kUnitWords = std::to_array<UnitWord>({
    {"ns", 1},
    {"nsec", 1},
    {"us", 1000},
    {"usec", 1000},
    {"ms", 1000000},
    {"msec", 1000000},
    {"s", kSecond},
    {"sec", kSecond},
    {"second", kSecond},
    {"seconds", kSecond},
    {"min", kMinute},
    {"minute", kMinute},
    {"minutes", kMinute},
    {"h", kHour},
    {"hr", kHour},
    {"hour", kHour},
    {"hours", kHour},
    {"d", kDay},
    {"day", kDay},
    {"days", kDay},
    {"w", kWeek},
    {"week", kWeek},
    {"weeks", kWeek},
});

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_number_char(char c) {
  return is_digit(c) || c == '.';
}
bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::size_t number_run_end(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_number_char(text[pos])) ++pos;
  return pos;
}

// False for a malformed number or a sum beyond 128 bits; `total` is then not to be used.
bool add_scaled(__int128& total, std::string_view number, std::uint64_t unit_nanos) {
  const auto nanos = decimal_to_nanos(number, unit_nanos);
  return nanos && !__builtin_add_overflow(total, *nanos, &total);
}

// After the 'P'.
std::optional<__int128> read_iso(std::string_view text) {
  if (text.empty()) return std::nullopt;
  __int128 total = 0;
  bool in_time = false;
  bool any_component = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (upper(text[pos]) == 'T') {
      if (in_time) return std::nullopt;
      // A 'T' at the end passes only after a component: "1DT" is one day, "T" alone is refused.
      if (pos + 1 == text.size()) {
        if (!any_component) return std::nullopt;
        break;
      }
      in_time = true;
      ++pos;
      continue;
    }
    const std::size_t run_end = number_run_end(text, pos);
    // A number and a letter after it are both required, so "1" and "D" each fail.
    if (run_end == pos || run_end == text.size()) return std::nullopt;
    // Stays 0 for an unknown letter or one on the wrong side of 'T': 'M' is minutes after it and
    // refused before it, where ISO 8601 means months.
    std::uint64_t unit = 0;
    switch (upper(text[run_end])) {
      case 'W':
        unit = in_time ? 0 : kWeek;
        break;
      case 'D':
        unit = in_time ? 0 : kDay;
        break;
      case 'H':
        unit = in_time ? kHour : 0;
        break;
      case 'M':
        unit = in_time ? kMinute : 0;
        break;
      case 'S':
        unit = in_time ? kSecond : 0;
        break;
      default:
        break;
    }
    if (unit == 0 || !add_scaled(total, text.substr(pos, run_end - pos), unit)) {
      return std::nullopt;
    }
    any_component = true;
    pos = run_end + 1;
  }
  return total;
}

// Takes one number and its word per turn: "1h 30min" adds 3600 s, skips the blank and adds 1800 s.
// No blank may stand between number and word, as "1 h" gives an empty word that matches no unit.
std::optional<__int128> read_unit_pairs(std::string_view text) {
  __int128 total = 0;
  while (!text.empty()) {
    const std::size_t run_end = number_run_end(text, 0);
    if (run_end == 0) return std::nullopt;
    std::size_t word_end = run_end;
    while (word_end < text.size() && is_ascii_letter(text[word_end])) ++word_end;
    const std::string_view word = text.substr(run_end, word_end - run_end);
    const UnitWord* unit = nullptr;
    for (const UnitWord& candidate : kUnitWords) {
      if (candidate.word == word) unit = &candidate;
    }
    if (unit == nullptr || !add_scaled(total, text.substr(0, run_end), unit->nanos)) {
      return std::nullopt;
    }
    text = trim_leading_white_space(text.substr(word_end));
  }
  return total;
}

}  // namespace

std::optional<Duration> parse_duration(std::string_view text) {
  std::string_view rest = trim_white_space(text);
  if (rest.empty()) return std::nullopt;
  const bool negative = rest.front() == '-';
  if (negative) {
    rest = trim_leading_white_space(rest.substr(1));
    if (rest.empty()) return std::nullopt;
  }
  std::optional<__int128> total;
  if (upper(rest.front()) == 'P') {
    total = read_iso(rest.substr(1));
  } else if (!negative) {
    // With a minus but no 'P', `total` stays absent, so "-1h" is refused.
    total = read_unit_pairs(rest);
  }
  if (!total) return std::nullopt;
  // A total comes from non-negative components, so it is never the most negative value.
  return duration_from_nanos(negative ? -*total : *total);
}

}  // namespace druvo
