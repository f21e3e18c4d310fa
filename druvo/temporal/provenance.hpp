#pragma once
// Where a node's data came from, as an arbor reports it: a text, an instant and a second
// text, each optional. Every arbor of this system reports all three absent.

#include <optional>
#include <string>

#include "druvo/temporal/instant.hpp"

namespace druvo {

struct Provenance {
  std::optional<std::string> text;
  std::optional<Instant> instant;
  std::optional<std::string> second_text;

  friend bool operator==(const Provenance&, const Provenance&) = default;
};

}  // namespace druvo
