/*
 * Tests a name by the kind of its matcher; only the Regex case can end without an answer, which it
 * reports through the caller's EvalFailure.
 */
#include "druvo/exec/name_matches.hpp"

#include "druvo/exec/eval_failure.hpp"
#include "druvo/exec/glob_matches.hpp"
#include "druvo/exec/regex_cache.hpp"

namespace druvo {

bool matcher_accepts(const NameMatcher& matcher, std::string_view name, EvalFailure* failure) {
  return matcher.kind() == NameMatcherKind::Any || name_matches(matcher, name, failure);
}

bool name_matches(const NameMatcher& matcher, std::string_view name, EvalFailure* failure) {
  switch (matcher.kind()) {
    case NameMatcherKind::Name:
      return std::get<NameMatcher::Name>(matcher.v).text == name;
    case NameMatcherKind::Glob:
      return glob_matches(std::get<NameMatcher::Glob>(matcher.v).source, name);
    case NameMatcherKind::Regex: {
      const platform::regex::Regex& regex = std::get<NameMatcher::Regex>(matcher.v).compiled;
      // A completed search holds a bool, so a plain mismatch returns false here and leaves
      // `failure` untouched.
      auto found = regex.search(name);
      if (found) return *found;
      // With a null `failure` the caller sees the same false as for a mismatch.
      if (failure != nullptr) failure->fail(regex_gave_up(regex.pattern(), found.error()));
      return false;
    }
    case NameMatcherKind::Any:
    case NameMatcherKind::Dot:
      return true;
  }
  return false;
}

}  // namespace druvo
