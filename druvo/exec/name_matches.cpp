#include "druvo/exec/name_matches.hpp"

#include "druvo/exec/glob_matches.hpp"

namespace druvo {

bool matcher_accepts(const NameMatcher& matcher, std::string_view name) {
  return matcher.kind() == NameMatcherKind::Any || name_matches(matcher, name);
}

bool name_matches(const NameMatcher& matcher, std::string_view name) {
  switch (matcher.kind()) {
    case NameMatcherKind::Name:
      return std::get<NameMatcher::Name>(matcher.v).text == name;
    case NameMatcherKind::Glob:
      return glob_matches(std::get<NameMatcher::Glob>(matcher.v).source, name);
    case NameMatcherKind::Regex:
      // Names are short; a name the engine gives up on is taken as not matching.
      return std::get<NameMatcher::Regex>(matcher.v).compiled.search(name).value_or(false);
    case NameMatcherKind::Any:
    case NameMatcherKind::Dot:
      return true;
  }
  return false;
}

}  // namespace druvo
