#pragma once
// Whether and how a collator compares the third level.

#include <cstdint>

namespace ordinel {

enum class TertiaryMode : std::uint8_t {
  Off = 0,  // comparison ends after the secondary level
  UpperFirst = 1,
  LowerFirst = 2,
};

}  // namespace ordinel
