#pragma once
// Checks shared by the targets of the readers that deliver JSON trees (TOML, YAML): the tree
// written as compact JSON reads back as the same tree, unless it holds an infinity or a NaN,
// which JSON cannot spell.

#include <cmath>
#include <string>
#include <vector>

#include "platform/json/parse.hpp"
#include "platform/json/value.hpp"
#include "platform/json/write_compact.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace fuzz {

inline bool has_non_finite(const platform::json::Value& root) {
  std::vector<const platform::json::Value*> pending{&root};
  while (!pending.empty()) {
    const platform::json::Value* value = pending.back();
    pending.pop_back();
    if (value->is_float() && !std::isfinite(value->as_float())) return true;
    if (const auto* array = value->if_array()) {
      for (const auto& item : *array) pending.push_back(&item);
    } else if (const auto* object = value->if_object()) {
      for (const auto& member : *object) pending.push_back(&member.value);
    }
  }
  return false;
}

inline void check_json_round_trip(const platform::json::Value& tree) {
  const std::string printed = platform::json::write_compact(tree);
  const auto again = platform::json::parse(printed);
  FUZZ_CHECK(again.has_value());
  if (!has_non_finite(tree)) FUZZ_CHECK(*again == tree);
}

}  // namespace fuzz
