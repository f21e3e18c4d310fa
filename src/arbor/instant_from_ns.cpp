/*
 * Splits the count into floored seconds and a remainder: -1'500'000'000 gives -2 s and 500'000'000
 * ns.
 */
#include "src/arbor/instant_from_ns.hpp"

#include "druvo/temporal/floor_division.hpp"

namespace kiv {

druvo::Instant instant_from_ns(std::int64_t ns) {
  constexpr std::int64_t kPerSecond = 1'000'000'000;
  return {druvo::floor_div(ns, kPerSecond),
          static_cast<std::uint32_t>(druvo::floor_mod(ns, kPerSecond)), std::nullopt};
}

}  // namespace kiv
