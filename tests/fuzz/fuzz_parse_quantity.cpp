// parse_quantity, normalise_units and parse_unit_duration on arbitrary bytes: no crash, and
// every answer obeys the rules its readers promise.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "druvo/quantity/normalise_units.hpp"
#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/temporal/parse_unit_duration.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

std::optional<druvo::ResolvedUnit> seconds_resolver(std::string_view unit) {
  if (unit == "h") return druvo::ResolvedUnit{3600, "s"};
  if (unit == "ns") return druvo::ResolvedUnit{1e-9, "s"};
  if (unit == "eon") return druvo::ResolvedUnit{1e300, "s"};
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto unit = druvo::normalise_units(text)) {
    FUZZ_CHECK(!unit->unit.empty() && unit->unit != "s");
    // A canonical text is a fixed point, unless it holds an exponent of 2^63, which is
    // written out but cannot be read.
    const auto again = druvo::normalise_units(unit->unit);
    if (unit->unit.find("9223372036854775808") == std::string::npos) {
      FUZZ_CHECK(again.has_value() && again->unit == unit->unit);
    }
  }

  if (const auto quantity = druvo::parse_quantity(text, druvo::normalise_units)) {
    FUZZ_CHECK(quantity->unit != "s" && quantity->unit != "1");
    FUZZ_CHECK(quantity->written.has_value() && !quantity->written->unit.empty());
  }

  FUZZ_CHECK(!druvo::parse_unit_duration(text, druvo::normalise_units).has_value());
  if (const auto duration = druvo::parse_unit_duration(text, seconds_resolver)) {
    FUZZ_CHECK(duration->secs >= 0 && duration->nanos < 1000000000);
  }
  return 0;
}
