/*
 * Searches one value's display text with the pattern in the other's and compares the answer with
 * `positive`.
 */
#include "druvo/exec/regex_test.hpp"

#include <optional>
#include <string>

#include "druvo/value/value_text.hpp"

namespace druvo {

bool regex_test(const Value& subject, const Value& pattern, bool positive, RegexCache* cache) {
  if (subject.is_null() || pattern.is_null()) return !positive;
  if (cache != nullptr && cache->failed()) return false;  // the result is the failure
  std::string pattern_text = display_value(pattern);
  // Owns the pattern when there is no cache, since `compiled` only points at it.
  std::optional<platform::regex::Regex> local;
  const platform::regex::Regex* compiled = nullptr;
  if (cache != nullptr) {
    compiled = cache->find_or_compile(pattern_text);
  } else if (auto fresh = platform::regex::Regex::compile(pattern_text)) {
    local = std::move(*fresh);
    compiled = &*local;
  }
  if (compiled == nullptr) return false;
  auto found = compiled->search(display_value(subject));
  // `found` tells whether the search finished, `*found` whether it matched; an unfinished one
  // gives false for the negative test too.
  if (!found) {
    if (cache != nullptr) cache->gave_up(*compiled, found.error());
    return false;
  }
  return *found == positive;
}

}  // namespace druvo
