/*
 * Compiles a pattern text on first use and keeps the outcome, a failed compile as an empty
 * optional, and words the error for a search that gave up.
 */
#include "druvo/exec/regex_cache.hpp"

namespace druvo {

QueryError regex_gave_up(std::string_view pattern, const platform::regex::MatchError& error) {
  return QueryError::eval("regex '" + std::string(pattern) + "' reached " + error.describe() +
                          " before it could tell whether it matches");
}

const platform::regex::Regex* RegexCache::find_or_compile(std::string_view pattern) {
  auto found = compiled_.find(pattern);
  if (found == compiled_.end()) {
    std::optional<platform::regex::Regex> entry;
    if (auto fresh = platform::regex::Regex::compile(pattern)) entry = std::move(*fresh);
    found = compiled_.emplace(std::string(pattern), std::move(entry)).first;
  }
  // Points into a map node, which later insertions do not move; this keeps the pointers handed out
  // earlier valid.
  return found->second ? &*found->second : nullptr;
}

void RegexCache::gave_up(const platform::regex::Regex& regex,
                         const platform::regex::MatchError& error) {
  if (failure_ != nullptr) failure_->fail(regex_gave_up(regex.pattern(), error));
}

}  // namespace druvo
