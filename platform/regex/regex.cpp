#include "platform/regex/regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace platform::regex {
namespace {

// Bounds for patterns from untrusted data: enough for any reasonable search over a note, small
// enough that catastrophic backtracking ends quickly.
constexpr std::uint32_t kMatchLimit = 5'000'000;
constexpr std::uint32_t kDepthLimit = 5'000'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;

struct FreeCode {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct FreeMatchData {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct FreeMatchContext {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

std::string error_text(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "regular expression error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the UTF-8 character that starts at `at` (1 for a stray byte).
std::size_t char_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (at + length > text.size()) length = 1;
  return length;
}

}  // namespace

struct Regex::Code {
  std::string pattern;
  std::unique_ptr<pcre2_code, FreeCode> code;
  std::unique_ptr<pcre2_match_context, FreeMatchContext> context;
  bool jit = false;
  std::size_t groups = 0;
};

std::expected<Regex, CompileError> Regex::compile(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // MATCH_INVALID_UTF: a subject with ill-formed UTF-8 is searched, not refused.
  pcre2_code* raw =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
  if (!raw) return std::unexpected(CompileError{error_text(error), offset});
  auto code = std::make_shared<Code>();
  code->pattern = std::string(pattern);
  code->code.reset(raw);
  code->jit = pcre2_jit_compile(raw, PCRE2_JIT_COMPLETE) == 0;
  code->context.reset(pcre2_match_context_create(nullptr));
  if (!code->context) throw std::bad_alloc();
  pcre2_set_match_limit(code->context.get(), kMatchLimit);
  pcre2_set_depth_limit(code->context.get(), kDepthLimit);
  pcre2_set_heap_limit(code->context.get(), kHeapLimitKiB);
  std::uint32_t groups = 0;
  pcre2_pattern_info(raw, PCRE2_INFO_CAPTURECOUNT, &groups);
  code->groups = groups;
  return Regex(std::move(code));
}

const std::string& Regex::pattern() const {
  return code_->pattern;
}

std::size_t Regex::group_count() const {
  return code_->groups;
}

std::optional<std::size_t> Regex::group_number(std::string_view name) const {
  const std::string terminated(name);
  const int number = pcre2_substring_number_from_name(
      code_->code.get(), reinterpret_cast<PCRE2_SPTR>(terminated.c_str()));
  if (number < 0) return std::nullopt;
  return static_cast<std::size_t>(number);
}

std::optional<Match> Regex::find_from(std::string_view subject, std::size_t start,
                                      bool not_empty_at_start) const {
  if (start > subject.size()) return std::nullopt;
  std::unique_ptr<pcre2_match_data, FreeMatchData> data(
      pcre2_match_data_create_from_pattern(code_->code.get(), nullptr));
  if (!data) throw std::bad_alloc();
  const std::uint32_t options = not_empty_at_start ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
  int result = pcre2_match(code_->code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                           subject.size(), start, options, data.get(), code_->context.get());
  if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
    // The JIT's own stack is small; the interpreter has the heap limit instead.
    result =
        pcre2_match(code_->code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                    start, options | PCRE2_NO_JIT, data.get(), code_->context.get());
  }
  if (result < 0) return std::nullopt;  // no match, or a limit reached
  const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
  Match match;
  match.groups.resize(code_->groups + 1);
  for (std::size_t i = 0; i <= code_->groups && i < pcre2_get_ovector_count(data.get()); ++i) {
    if (vector[2 * i] == PCRE2_UNSET) continue;
    match.groups[i] = Span{vector[2 * i], vector[2 * i + 1]};
  }
  return match;
}

bool Regex::search(std::string_view subject) const {
  return find(subject).has_value();
}

std::optional<Match> Regex::find(std::string_view subject, std::size_t start) const {
  return find_from(subject, start, false);
}

std::vector<Match> Regex::find_all(std::string_view subject) const {
  std::vector<Match> matches;
  std::size_t start = 0;
  bool after_empty = false;
  while (start <= subject.size()) {
    std::optional<Match> match = find_from(subject, start, after_empty);
    if (!match) {
      if (!after_empty) break;
      // No non-empty match where the empty one was: move on one character.
      if (start == subject.size()) break;
      start += char_length(subject, start);
      after_empty = false;
      continue;
    }
    const Span whole = *match->groups[0];
    matches.push_back(std::move(*match));
    start = whole.end;
    after_empty = whole.begin == whole.end;
  }
  return matches;
}

std::string Regex::replace(std::string_view subject, std::string_view replacement, bool all) const {
  std::vector<Match> matches;
  if (all) {
    matches = find_all(subject);
  } else if (auto first = find(subject)) {
    matches.push_back(std::move(*first));
  }
  if (matches.empty()) return std::string(subject);

  std::string out;
  std::size_t copied = 0;
  for (const Match& match : matches) {
    const Span whole = *match.groups[0];
    out.append(subject, copied, whole.begin - copied);
    auto insert_group = [&](std::string_view reference) {
      std::optional<std::size_t> number;
      bool digits = !reference.empty();
      for (char c : reference) digits = digits && c >= '0' && c <= '9';
      if (digits) {
        std::size_t n = 0;
        for (char c : reference) {
          n = n * 10 + static_cast<std::size_t>(c - '0');
          if (n > code_->groups) break;
        }
        if (n <= code_->groups) number = n;
      } else {
        number = group_number(reference);
      }
      if (number && *number < match.groups.size() && match.groups[*number]) {
        const Span span = *match.groups[*number];
        out.append(subject, span.begin, span.end - span.begin);
      }
    };
    for (std::size_t i = 0; i < replacement.size();) {
      const char c = replacement[i];
      if (c != '$' || i + 1 >= replacement.size()) {
        out += c;
        ++i;
        continue;
      }
      if (replacement[i + 1] == '$') {
        out += '$';
        i += 2;
        continue;
      }
      if (replacement[i + 1] == '{') {
        const std::size_t close = replacement.find('}', i + 2);
        std::string_view name;
        if (close != std::string_view::npos) name = replacement.substr(i + 2, close - i - 2);
        bool valid = close != std::string_view::npos && !name.empty();
        for (char n : name) valid = valid && is_name_char(n);
        if (valid) {
          insert_group(name);
          i = close + 1;
        } else {
          out += '$';  // not a reference: the dollar sign stands for itself
          ++i;
        }
        continue;
      }
      std::size_t end = i + 1;
      while (end < replacement.size() && is_name_char(replacement[end])) ++end;
      if (end == i + 1) {
        out += '$';
        ++i;
        continue;
      }
      insert_group(replacement.substr(i + 1, end - i - 1));
      i = end;
    }
    copied = whole.end;
  }
  out.append(subject, copied);
  return out;
}

}  // namespace platform::regex
