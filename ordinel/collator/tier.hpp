#pragma once
// The quality grade that a tailoring declares.

#include <cstdint>
#include <string_view>

namespace ordinel {

enum class Tier : std::uint8_t {
  Perfect = 0,
  Deliberate = 1,
  Approximate = 2,
  Unsupported = 3,
};

// The variant name, as debug renderings show it.
constexpr std::string_view tier_name(Tier tier) {
  switch (tier) {
    case Tier::Perfect:
      return "Perfect";
    case Tier::Deliberate:
      return "Deliberate";
    case Tier::Approximate:
      return "Approximate";
    case Tier::Unsupported:
      return "Unsupported";
  }
  return "Unsupported";
}

}  // namespace ordinel
