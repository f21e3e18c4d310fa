#pragma once
// Regular expressions compiled from value texts, kept for one evaluation so that a pattern
// tested against many nodes is compiled once. Compiling is deterministic, so a cache changes
// no result; it also remembers patterns that do not compile.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/regex/regex.hpp"

namespace druvo {

class RegexCache {
 public:
  // The compiled pattern, or nullptr when it does not compile. The pointer stays valid for the
  // cache's life.
  const platform::regex::Regex* find_or_compile(std::string_view pattern);

 private:
  std::map<std::string, std::optional<platform::regex::Regex>, std::less<>> compiled_;
};

}  // namespace druvo
