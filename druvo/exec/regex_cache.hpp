#pragma once
// Regular expressions compiled from value texts, kept for one evaluation so that a pattern
// tested against many nodes is compiled once. Compiling is deterministic, so a cache changes
// no result; it also remembers patterns that do not compile. The cache is also where a search
// that the engine gave up on is reported: it fails the evaluation it belongs to.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/exec/eval_failure.hpp"
#include "platform/regex/regex.hpp"

namespace druvo {

// The message of a search the engine gave up on: it names the pattern and the bound.
QueryError regex_gave_up(std::string_view pattern, const platform::regex::MatchError& error);

class RegexCache {
 public:
  // Without a failure to report to, a search the engine gives up on counts as no match.
  explicit RegexCache(EvalFailure* failure = nullptr) : failure_(failure) {}

  // The compiled pattern, or nullptr when it does not compile. The pointer stays valid for the
  // cache's life.
  const platform::regex::Regex* find_or_compile(std::string_view pattern);

  // True once the evaluation has failed: searches need not run any more.
  bool failed() const { return failure_ != nullptr && failure_->failed(); }
  // Fails the evaluation with regex_gave_up.
  void gave_up(const platform::regex::Regex& regex, const platform::regex::MatchError& error);

 private:
  std::map<std::string, std::optional<platform::regex::Regex>, std::less<>> compiled_;
  EvalFailure* failure_;
};

}  // namespace druvo
