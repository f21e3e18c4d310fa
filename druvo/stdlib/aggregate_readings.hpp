#pragma once
// The readings of a list that the aggregates rest on: its numbers, its durations and its
// quantities.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/temporal/duration.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// In list order: ints as floats, floats as they are (NaN too), trimmed texts that read as a
// finite float, and quantity magnitudes; every other item is skipped.
std::vector<double> numbers_of(std::span<const Value> values);

// Every item as a duration (an int as seconds, a finite float as seconds and nanoseconds, a
// duration text, a duration), or none as soon as one item is no duration.
std::optional<std::vector<Duration>> collect_durations(std::span<const Value> values);

// How an aggregate over quantities shows its result: in the common written unit, scaled back
// by the first item's magnitude per written number.
struct QuantityDisplay {
  std::string unit;
  double ratio = 1.0;
};

struct QuantityReading {
  enum class Outcome : std::uint8_t {
    None,        // no item is a quantity value (texts alone never count)
    Mixed,       // an item that reads as no quantity, or two canonical units
    Quantities,  // all of one canonical unit
  };
  Outcome outcome = Outcome::None;
  std::string unit;  // canonical
  std::vector<double> magnitudes;
  std::optional<QuantityDisplay> display;
};

QuantityReading collect_quantities(std::span<const Value> values, UnitResolver resolve);

// The quantity holding an aggregate of the reading's magnitudes, in the reading's unit.
Value aggregate_quantity(const QuantityReading& reading, double magnitude);

}  // namespace druvo
