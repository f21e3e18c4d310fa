/*
 * Reads a Value as a number, an instant or a duration; the duration reading chooses by the value's
 * kind, the others lean on the coercions.
 */
#include "druvo/exec/operand_readings.hpp"

#include <cmath>

#include "druvo/stdlib/duration_from_number.hpp"
#include "druvo/temporal/parse_duration.hpp"
#include "druvo/temporal/parse_unit_duration.hpp"

namespace druvo {

std::optional<double> number_reading(const Value& value) {
  // Asked first, so a quantity is absent whatever as_f64 would give.
  if (value.is_quantity()) return std::nullopt;
  return as_f64(value);
}

std::optional<InstantSeconds> instant_reading(const Value& value) {
  return as_instant(value);
}

std::optional<Duration> duration_reading(const Value& value, UnitResolver resolve) {
  switch (value.kind()) {
    case ValueKind::Duration:
      return value.as_duration();
    case ValueKind::Int:
      return Duration{value.as_int(), 0};
    case ValueKind::Float:
      if (!std::isfinite(value.as_float())) return std::nullopt;
      return duration_from_seconds(value.as_float());
    case ValueKind::Text:
      // Text that both grammars accept takes the reading of parse_duration, which comes first.
      if (auto duration = parse_duration(value.as_text())) return duration;
      return parse_unit_duration(value.as_text(), resolve);
    default:
      return std::nullopt;
  }
}

}  // namespace druvo
