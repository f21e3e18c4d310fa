/*
 * Compiles patterns with PCRE2 and runs searches and replacements over subjects that may or may
 * not be well-formed UTF-8. compile() builds a shared Code with a strict form of the pattern and a
 * match context carrying the limits; a lenient form is added when a search first needs it. Each
 * find() or find_all(), and through them search() and replace(), creates a Searcher, which
 * validates the subject once and picks the form for each start. Matches come back as byte offsets
 * into the subject, and engine failures as MatchError values.
 */
#include "platform/regex/regex.hpp"

// Must precede pcre2.h: it maps the unsuffixed pcre2_ names to the 8-bit library, whose code units
// are bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <mutex>
#include <new>

#include "platform/expected/propagate.hpp"

namespace platform::regex {
namespace {

// The JIT starts on a small stack of its own; a pattern that outgrows it gets one as large as
// the interpreter's heap limit for the rest of the search before the interpreter is asked.
constexpr std::size_t kJitStackStart = 64 * 1024;
constexpr std::size_t kJitStackMost = std::size_t{kHeapLimitKiB} * 1024;

struct FreeCode {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct FreeMatchData {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct FreeMatchContext {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct FreeJitStack {
  void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

// A negative length means that PCRE2 has no text for the code or that the text does not fit the
// buffer; the bare number is reported then.
std::string error_text(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "regular expression error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// ASCII only and independent of the locale; replace() uses it to find where a group reference
// ends.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Well-formed UTF-8 as RFC 3629 and PCRE2 define it: no overlong forms, no surrogates, nothing
// above U+10FFFF. A subject that passes is matched without PCRE2's own check.
bool valid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at < size) {
    const unsigned char lead = bytes[at];
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    // Bounds for the second byte, the only one whose range depends on the lead. For example E0 80
    // 80 would be an overlong U+0000, so E0 needs at least A0, and ED A0 80 would be the surrogate
    // U+D800, so ED allows at most 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; like stray
    // continuation bytes and leads above F4, they reach the final else.
    if (in_range(lead, 0xC2, 0xDF)) {
      length = 2;
    } else if (in_range(lead, 0xE0, 0xEF)) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (in_range(lead, 0xF0, 0xF4)) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length test comes first, so that bytes[at + 1] is never read past the end. A text ending
    // in E2 82 has two bytes left where three are needed and fails here.
    if (size - at < length || !in_range(bytes[at + 1], low, high)) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (!in_range(bytes[at + i], 0x80, 0xBF)) return false;
    }
    at += length;
  }
  return true;
}

// `jit` records whether machine code exists for `code`; the searcher retries on a bigger stack or
// in the interpreter only when it does.
struct Compiled {
  std::unique_ptr<pcre2_code, FreeCode> code;
  bool jit = false;
};

// `extra` is or-ed into the options that both forms share, so the strict and the lenient code
// differ only in how they treat ill-formed text. The offset in the error counts bytes of the
// pattern.
std::expected<Compiled, CompileError> compile_code(std::string_view pattern, std::uint32_t extra) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* raw = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  PCRE2_UTF | PCRE2_UCP | extra, &error, &offset, nullptr);
  if (!raw) return std::unexpected(CompileError{error_text(error), offset});
  Compiled compiled;
  compiled.code.reset(raw);
  // A failure here is not an error: the code still works, and pcre2_match() interprets it.
  compiled.jit = pcre2_jit_compile(raw, PCRE2_JIT_COMPLETE) == 0;
  return compiled;
}

}  // namespace

// Gives a noun phrase to be put into a longer message. The engine's own text is shown only for
// Limit::Other, although failure() fills it in for the named limits too.
std::string MatchError::describe() const {
  switch (limit) {
    case Limit::Match:
      return "the match limit of " + std::to_string(kMatchLimit) + " steps";
    case Limit::Depth:
      return "the depth limit of " + std::to_string(kDepthLimit) + " nested backtracking frames";
    case Limit::Heap:
      return "the heap limit of " + std::to_string(kHeapLimitKiB) + " KiB";
    case Limit::Memory:
      return "the end of the memory it may use";
    case Limit::Other:
      break;
  }
  return "an engine error (" + engine_message + ")";
}

// The state behind a Regex, filled in by compile(); after that only the lenient members change,
// guarded by the once flag. That flag can be neither copied nor moved, so a Code is built in place
// and shared by pointer.
struct Regex::Code {
  std::string pattern;
  std::size_t groups = 0;
  // For well-formed subjects, which the matcher is told not to check again.
  Compiled strict;
  std::unique_ptr<pcre2_match_context, FreeMatchContext> context;
  // For subjects with ill-formed UTF-8, compiled on first need: ill-formed sequences match
  // nothing. PCRE2's interpreter re-checks such a subject on every call.
  mutable std::once_flag lenient_once;
  mutable std::optional<Compiled> lenient;

  // Compiles the pattern a second time on the first call; threads arriving meanwhile wait for that
  // one result. If the call throws, the flag stays unset and a later call tries again.
  const Compiled& lenient_code() const {
    std::call_once(lenient_once, [&] {
      auto compiled = compile_code(pattern, PCRE2_MATCH_INVALID_UTF);
      // The pattern compiled without the option, so it compiles with it.
      if (!compiled) throw std::logic_error("pattern compiles only for well-formed subjects");
      lenient = std::move(*compiled);
    });
    return *lenient;
  }
};

// One search over one subject: validates it once, then runs the matcher as often as the search
// needs, falling back from the JIT when its stack or its way of counting steps gives out.
class Regex::Searcher {
 public:
  Searcher(const Code& code, std::string_view subject, MatchWork* work)
      : code_(code), subject_(subject), work_(work) {
    if (work_ != nullptr) work_->checked_bytes += subject.size();
    well_formed_ = valid_utf8(subject);
    data_.reset(pcre2_match_data_create_from_pattern(code.strict.code.get(), nullptr));
    if (!data_) throw std::bad_alloc();
  }

  // The leftmost match at or after `start`; with `not_empty_at_start` an empty match at `start`
  // does not count.
  MatchOutcome<std::optional<Match>> next(std::size_t start, bool not_empty_at_start) {
    // A start equal to the size is still searched, since an empty match can lie at the very end.
    if (start > subject_.size()) return std::nullopt;
    // A start inside a character is left to the lenient code, which steps over it.
    const bool mid_character =
        start < subject_.size() && (static_cast<unsigned char>(subject_[start]) & 0xC0) == 0x80;
    // The strict code runs with PCRE2_NO_UTF_CHECK, under which an ill-formed subject or a start
    // inside a character is undefined behaviour in PCRE2. Both conditions must therefore hold.
    const bool strict = well_formed_ && !mid_character;
    const Compiled& compiled = strict ? code_.strict : code_.lenient_code();
    std::uint32_t options = not_empty_at_start ? PCRE2_NOTEMPTY_ATSTART : 0;
    if (strict) options |= PCRE2_NO_UTF_CHECK;

    // Up to three attempts with the same start: the normal run, one with the big JIT stack, and
    // one in the interpreter. The second may itself end at the match limit, which is why the last
    // test looks at the newest result.
    int result = run(compiled, start, options, code_.context.get(), false);
    if (compiled.jit && result == PCRE2_ERROR_JIT_STACKLIMIT) {
      result = run(compiled, start, options, big_stack_context(), false);
    }
    // The interpreter has the heap limit in place of the JIT's stack, and counts steps the way
    // the match limit means them, so it decides what the JIT could not.
    if (compiled.jit &&
        (result == PCRE2_ERROR_JIT_STACKLIMIT || result == PCRE2_ERROR_MATCHLIMIT)) {
      result = run(compiled, start, options | PCRE2_NO_JIT, code_.context.get(), !strict);
    }
    // PCRE2_ERROR_NOMATCH is negative as well, so it must be sorted out before the general failure
    // test.
    if (result == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (result < 0) return std::unexpected(failure(result));

    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data_.get());
    Match match;
    // One entry per group plus entry 0 for the whole match. Groups that took no part stay empty:
    // (a)|(b) on "b" leaves entry 1 unset and gives entry 2 the span 0 to 1.
    match.groups.resize(code_.groups + 1);
    for (std::size_t i = 0; i <= code_.groups && i < pcre2_get_ovector_count(data_.get()); ++i) {
      if (vector[2 * i] == PCRE2_UNSET) continue;
      match.groups[i] = Span{vector[2 * i], vector[2 * i + 1]};
    }
    return match;
  }

 private:
  int run(const Compiled& compiled, std::size_t start, std::uint32_t options,
          pcre2_match_context* context, bool interpreter_checks) {
    if (work_ != nullptr) {
      ++work_->engine_calls;
      // Counts the bytes that the interpreter validates again, from `start` to the end: 60 for a
      // start of 40 in a subject of 100 bytes. `interpreter_checks` covers lenient code that has a
      // JIT form but is forced into the interpreter.
      if (interpreter_checks || (!compiled.jit && (options & PCRE2_NO_UTF_CHECK) == 0)) {
        work_->checked_bytes += subject_.size() - start;
      }
    }
    // Match data is sized for the code it was created from, so it is replaced when the search
    // switches between the strict and the lenient form and reused otherwise.
    if (data_code_ != compiled.code.get()) {
      data_.reset(pcre2_match_data_create_from_pattern(compiled.code.get(), nullptr));
      if (!data_) throw std::bad_alloc();
      data_code_ = compiled.code.get();
    }
    return pcre2_match(compiled.code.get(), reinterpret_cast<PCRE2_SPTR>(subject_.data()),
                       subject_.size(), start, options, data_.get(), context);
  }

  // Created on first need and kept for the later searches of this Searcher. The copy carries the
  // limits of the shared context, which must not be changed itself because other searches use it.
  pcre2_match_context* big_stack_context() {
    if (!big_context_) {
      stack_.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr));
      big_context_.reset(pcre2_match_context_copy(code_.context.get()));
      if (!stack_ || !big_context_) throw std::bad_alloc();
      // With a null callback, PCRE2 takes the last argument as the stack itself.
      pcre2_jit_stack_assign(big_context_.get(), nullptr, stack_.get());
    }
    return big_context_.get();
  }

  static MatchError failure(int result) {
    MatchError error;
    error.engine_message = error_text(result);
    switch (result) {
      case PCRE2_ERROR_MATCHLIMIT:
        error.limit = MatchError::Limit::Match;
        break;
      case PCRE2_ERROR_DEPTHLIMIT:
        error.limit = MatchError::Limit::Depth;
        break;
      case PCRE2_ERROR_HEAPLIMIT:
        error.limit = MatchError::Limit::Heap;
        break;
      case PCRE2_ERROR_NOMEMORY:
        error.limit = MatchError::Limit::Memory;
        break;
      default:
        error.limit = MatchError::Limit::Other;
        break;
    }
    return error;
  }

  // The code and the subject are borrowed, so both must outlive the searcher; `work_` may be null,
  // which turns the counting off.
  const Code& code_;
  std::string_view subject_;
  MatchWork* work_;
  bool well_formed_ = false;
  std::unique_ptr<pcre2_match_data, FreeMatchData> data_;
  const pcre2_code* data_code_ = nullptr;
  // Declared before the context that refers to it, so it is destroyed after that context.
  std::unique_ptr<pcre2_jit_stack, FreeJitStack> stack_;
  std::unique_ptr<pcre2_match_context, FreeMatchContext> big_context_;
};

// Only the strict form is compiled here, and its errors are the ones the caller sees. The limits
// go into the context, so they hold for both forms.
std::expected<Regex, CompileError> Regex::compile(std::string_view pattern) {
  auto strict = KIV_TRY(compile_code(pattern, 0));
  auto code = std::make_shared<Code>();
  code->pattern = std::string(pattern);
  code->strict = std::move(strict);
  code->context.reset(pcre2_match_context_create(nullptr));
  if (!code->context) throw std::bad_alloc();
  pcre2_set_match_limit(code->context.get(), kMatchLimit);
  pcre2_set_depth_limit(code->context.get(), kDepthLimit);
  pcre2_set_heap_limit(code->context.get(), kHeapLimitKiB);
  std::uint32_t groups = 0;
  pcre2_pattern_info(code->strict.code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
  // PCRE2's capture count leaves out the whole match, so valid group numbers run from 0 to
  // `groups` inclusive.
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
  // PCRE2 expects a zero-terminated name, which a string_view does not promise.
  const std::string terminated(name);
  const int number = pcre2_substring_number_from_name(
      code_->strict.code.get(), reinterpret_cast<PCRE2_SPTR>(terminated.c_str()));
  // Negative for an unknown name, and also for a name that several groups share.
  if (number < 0) return std::nullopt;
  return static_cast<std::size_t>(number);
}

MatchOutcome<bool> Regex::search(std::string_view subject, MatchWork* work) const {
  auto found = KIV_TRY(find(subject, 0, work));
  return found.has_value();
}

// Text before `start` stays visible to lookbehinds and anchors, unlike when a shortened subject is
// passed. Each call validates the whole subject again, so repeated searches are cheaper through
// find_all().
MatchOutcome<std::optional<Match>> Regex::find(std::string_view subject, std::size_t start,
                                               MatchWork* work) const {
  Searcher searcher(*code_, subject, work);
  return searcher.next(start, false);
}

// One searcher serves the whole loop, so the subject is validated once however many matches there
// are. An engine failure discards the matches collected so far.
MatchOutcome<std::vector<Match>> Regex::find_all(std::string_view subject, MatchWork* work) const {
  Searcher searcher(*code_, subject, work);
  std::vector<Match> matches;
  std::size_t start = 0;
  bool after_empty = false;
  // After an empty match the next one may not be empty at the same place; the engine then
  // moves on by itself, one character at a time.
  for (;;) {
    // With a* on "baa" this yields 0-0, then 1-3 because an empty match at 0 is now barred, then
    // 3-3; the last call, again from 3, finds nothing and ends the loop.
    auto match = KIV_TRY(searcher.next(start, after_empty));
    if (!match) break;
    const Span whole = *match->groups[0];
    matches.push_back(std::move(*match));
    start = whole.end;
    after_empty = whole.begin == whole.end;
  }
  return matches;
}

MatchOutcome<std::string> Regex::replace(std::string_view subject, std::string_view replacement,
                                         bool all, MatchWork* work) const {
  std::vector<Match> matches;
  if (all) {
    auto found = KIV_TRY(find_all(subject, work));
    matches = std::move(found);
  } else {
    auto first = KIV_TRY(find(subject, 0, work));
    if (first) matches.push_back(std::move(*first));
  }
  if (matches.empty()) return std::string(subject);

  std::string out;
  // Offset of the first subject byte not yet written; the text between matches is copied from
  // here.
  std::size_t copied = 0;
  for (const Match& match : matches) {
    const Span whole = *match.groups[0];
    out.append(subject, copied, whole.begin - copied);
    // Appends the text of a group given by number or name; 0 stands for the whole match. An
    // unknown group, or one that took no part in the match, adds nothing.
    auto insert_group = [&](std::string_view reference) {
      std::optional<std::size_t> number;
      bool digits = !reference.empty();
      for (char c : reference) digits = digits && c >= '0' && c <= '9';
      if (digits) {
        std::size_t n = 0;
        for (char c : reference) {
          n = n * 10 + static_cast<std::size_t>(c - '0');
          // Stopping here keeps a long run of digits from overflowing. With three groups, "12"
          // reaches 12, which is above 3, so the number stays unset.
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
      // A dollar sign that ends the replacement is literal, and this test also makes reading
      // replacement[i + 1] below valid.
      if (c != '$' || i + 1 >= replacement.size()) {
        out += c;
        ++i;
        continue;
      }
      // Handled before references, so "$$1" gives the text "$1" and not group 1.
      if (replacement[i + 1] == '$') {
        out += '$';
        i += 2;
        continue;
      }
      if (replacement[i + 1] == '{') {
        const std::size_t close = replacement.find('}', i + 2);
        std::string_view name;
        if (close != std::string_view::npos) name = replacement.substr(i + 2, close - i - 2);
        // An unclosed, empty or malformed name makes only the dollar sign literal; the rest is
        // then read as ordinary text, so "${}" comes out unchanged.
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
      // Takes the longest run of name characters: "$1a" refers to a group named "1a", while
      // "${1}a" is group 1 followed by an "a".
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
