/*
 * Reads a list of values as plain numbers, as durations or as quantities of one canonical unit,
 * and turns an aggregate of the magnitudes back into a quantity. The number reading skips what
 * does not fit, while the other two give up on the whole list at the first misfit.
 * aggregate_quantity expects a reading whose outcome is Quantities, since only then are the unit
 * and the display settled.
 */
#include "druvo/stdlib/aggregate_readings.hpp"

#include <cmath>

#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/stdlib/duration_from_number.hpp"
#include "druvo/temporal/parse_duration.hpp"
#include "druvo/value/coercions.hpp"

namespace druvo {

std::vector<double> numbers_of(std::span<const Value> values) {
  std::vector<double> numbers;
  numbers.reserve(values.size());
  for (const Value& value : values) {
    // as_f64 reads exactly ints, floats, finite numeric texts and quantities.
    if (auto number = as_f64(value)) numbers.push_back(*number);
  }
  return numbers;
}

std::optional<std::vector<Duration>> collect_durations(std::span<const Value> values) {
  std::vector<Duration> durations;
  durations.reserve(values.size());
  for (const Value& value : values) {
    switch (value.kind()) {
      case ValueKind::Int:
        durations.push_back(Duration{value.as_int(), 0});
        break;
      case ValueKind::Float:
        // An infinite or NaN float refuses the whole list, though duration_from_seconds would
        // accept it.
        if (!std::isfinite(value.as_float())) return std::nullopt;
        durations.push_back(duration_from_seconds(value.as_float()));
        break;
      case ValueKind::Text: {
        auto duration = parse_duration(value.as_text());
        if (!duration) return std::nullopt;
        durations.push_back(*duration);
        break;
      }
      case ValueKind::Duration:
        durations.push_back(value.as_duration());
        break;
      default:
        return std::nullopt;
    }
  }
  return durations;
}

QuantityReading collect_quantities(std::span<const Value> values, UnitResolver resolve) {
  QuantityReading reading;
  bool any_quantity = false;
  for (const Value& value : values) any_quantity = any_quantity || value.is_quantity();
  // Without one true quantity value the texts are left unread and the outcome stays None.
  if (!any_quantity) return reading;

  reading.magnitudes.reserve(values.size());
  std::optional<WrittenQuantity> first_written;
  bool displayable = true;
  // False when the quantity cannot join the ones before it.
  auto take = [&](const Quantity& quantity) {
    // The first item fixes the canonical unit, and the written unit if it has one.
    if (reading.magnitudes.empty()) {
      reading.unit = quantity.unit;
      first_written = quantity.written;
      if (first_written) reading.display = QuantityDisplay{first_written->unit, 1.0};
    } else if (quantity.unit != reading.unit) {
      return false;
    }
    // One item with no written form, a written zero or another written unit turns the display off
    // for good, yet the item still joins.
    displayable = displayable && quantity.written && first_written &&
                  quantity.written->number != 0.0 && quantity.written->unit == first_written->unit;
    reading.magnitudes.push_back(quantity.magnitude);
    return true;
  };
  for (const Value& value : values) {
    bool joined = false;
    if (value.is_quantity()) {
      joined = take(value.as_quantity());
    } else if (value.is_text()) {
      const auto quantity = parse_quantity(value.as_text(), resolve);
      joined = quantity && take(*quantity);
    }
    if (!joined) {
      return QuantityReading{QuantityReading::Outcome::Mixed, {}, {}, std::nullopt};
    }
  }
  reading.outcome = QuantityReading::Outcome::Quantities;
  if (displayable) {
    // displayable implies that first_written and display are set and that the divisor is not zero.
    // If 2 km has magnitude 2000, the ratio is 1000.
    reading.display->ratio = reading.magnitudes.front() / first_written->number;
  } else {
    reading.display.reset();
  }
  return reading;
}

Value aggregate_quantity(const QuantityReading& reading, double magnitude) {
  Quantity quantity{reading.unit, magnitude, std::nullopt};
  // With ratio 1000, a sum of 5000 is written as 5; without a display the result has no written
  // form.
  if (reading.display) {
    quantity.written = WrittenQuantity{magnitude / reading.display->ratio, reading.display->unit};
  }
  return Value::quantity(std::move(quantity));
}

}  // namespace druvo
