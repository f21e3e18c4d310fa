#include "src/driver/bind_now.hpp"

#include <chrono>
#include <stdexcept>

#include "druvo/temporal/duration.hpp"
#include "druvo/temporal/floor_division.hpp"
#include "druvo/temporal/parse_instant.hpp"

namespace kiv {

std::int64_t now_ns() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t count =
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (count < 0) throw std::runtime_error("system clock before Unix epoch");
  return count;
}

BoundNow split_ns(std::int64_t count) {
  return {druvo::floor_div(count, druvo::kNanosPerSecond),
          static_cast<std::uint32_t>(druvo::floor_mod(count, druvo::kNanosPerSecond))};
}

std::expected<BoundNow, BadNowInstant> bind_now(const std::optional<std::string>& now) {
  if (!now) return split_ns(now_ns());
  const std::optional<druvo::Instant> instant = druvo::parse_instant(*now);
  if (!instant) return std::unexpected(BadNowInstant{*now});
  return BoundNow{instant->secs, instant->nanos};
}

}  // namespace kiv
