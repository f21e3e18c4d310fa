#pragma once
// A bucket tailoring: a language's alphabet as an ordered list of buckets, each a set of code
// points sharing one primary position, with the script order to apply.

#include <optional>
#include <string>
#include <vector>

#include "ordinel/collator/tier.hpp"

namespace ordinel {

struct BucketTailoring {
  std::vector<std::string> aliases;  // informational
  std::vector<std::string> reorder;  // reorder group names, in the requested order
  std::vector<std::vector<char32_t>> buckets;
  std::optional<std::string> locale;  // informational
  std::optional<Tier> tier;           // absent counts as Perfect
};

}  // namespace ordinel
