#pragma once

#include <optional>
#include <string>

namespace kiv {

// What the driver hands to the model loader: copies of the `profile` and `at` arguments of q.
// Only `at` is read; the model always covers every profile.
struct LoadOptions {
  std::optional<std::string> profile;
  std::optional<std::string> at;  // a state reference
};

}  // namespace kiv
