#include "druvo/exec/regex_cache.hpp"

namespace druvo {

const platform::regex::Regex* RegexCache::find_or_compile(std::string_view pattern) {
  auto found = compiled_.find(pattern);
  if (found == compiled_.end()) {
    std::optional<platform::regex::Regex> entry;
    if (auto fresh = platform::regex::Regex::compile(pattern)) entry = std::move(*fresh);
    found = compiled_.emplace(std::string(pattern), std::move(entry)).first;
  }
  return found->second ? &*found->second : nullptr;
}

}  // namespace druvo
