/*
 * Decides by kind first: a number, instant, duration or quantity passes without parsing, even a
 * NaN Float.
 */
#include "druvo/stdlib/is_measurable.hpp"

#include "druvo/quantity/parse_quantity.hpp"
#include "druvo/temporal/parse_duration.hpp"
#include "druvo/temporal/parse_instant.hpp"
#include "druvo/value/coercions.hpp"

namespace druvo {

bool is_measurable(const Value& value, UnitResolver resolve) {
  switch (value.kind()) {
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::Instant:
    case ValueKind::Duration:
    case ValueKind::Quantity:
      return true;
    case ValueKind::Text: {
      const std::string& text = value.as_text();
      // The readers run in turn and stop at the first that accepts the text, so units are resolved
      // only when the other three refuse.
      return as_f64(value).has_value() || parse_instant(text).has_value() ||
             parse_duration(text).has_value() || parse_quantity(text, resolve).has_value();
    }
    default:
      return false;
  }
}

}  // namespace druvo
