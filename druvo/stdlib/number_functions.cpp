/*
 * Splits the input into quantity and plain number before computing. A quantity is rounded on its
 * written number and its magnitude rebuilt from that, while other input goes through plain_number,
 * whose empty result becomes null.
 */
#include "druvo/stdlib/number_functions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "druvo/quantity/integer_power.hpp"
#include "druvo/value/coercions.hpp"

namespace druvo {
namespace {

// Ints, floats (NaN and the infinities too) and finite numeric texts; quantities are read by
// their callers separately.
std::optional<double> plain_number(const Value& input) {
  if (input.is_int() || input.is_float() || input.is_text()) return as_f64(input);
  return std::nullopt;
}

double apply_rounding(double x, Rounding rounding, std::optional<std::int64_t> places) {
  switch (rounding) {
    case Rounding::Down:
      return std::floor(x);
    case Rounding::Up:
      return std::ceil(x);
    case Rounding::Nearest:
      break;
  }
  // Floor and ceil have returned by now, so places has no effect on them, for quantities too.
  return places ? round_to_places(x, *places) : std::round(x);
}

// The rounded number shows in the unit the quantity was written in (or its canonical unit),
// so "1.26 km" rounded to one place shows "1.3 km" and weighs 1300 m.
Value round_quantity(const Quantity& quantity, Rounding rounding,
                     std::optional<std::int64_t> places, UnitResolver resolve) {
  const double number = quantity.written ? quantity.written->number : quantity.magnitude;
  std::string unit = quantity.written ? quantity.written->unit : quantity.unit;
  const double rounded = apply_rounding(number, rounding, places);
  const auto resolved = resolve(unit);
  // A unit that does not resolve gets factor 1, which makes the magnitude equal to the rounded
  // number.
  const double factor = resolved ? resolved->factor : 1.0;
  return Value::quantity(
      Quantity{quantity.unit, rounded * factor, WrittenQuantity{rounded, std::move(unit)}});
}

}  // namespace

double round_to_places(double x, std::int64_t places) {
  // The clamp keeps the power of ten finite and above zero, so the division below is sound. With x
  // = 1234 and places = -2, 12.34 rounds to 12 and comes back as 1200.
  const std::int64_t n = std::clamp<std::int64_t>(places, -30, 30);
  const double factor = integer_power(10.0, n);
  const double scaled = x * factor;
  // Catches NaN, infinities and overflow: 1e300 at 30 places would scale past the range of a
  // double, so it is returned unrounded.
  if (!std::isfinite(scaled)) return x;
  return std::round(scaled) / factor;
}

Value round_value(const Value& input, Rounding rounding, std::optional<std::int64_t> places,
                  UnitResolver resolve) {
  if (input.is_quantity()) return round_quantity(input.as_quantity(), rounding, places, resolve);
  const auto number = plain_number(input);
  if (!number) return Value::null();
  if (rounding == Rounding::Nearest && places) {
    return Value::floating(round_to_places(*number, *places));
  }
  // Without places the result is an Int, 2.5 giving 3; with places it is a Float, even for zero
  // places.
  return Value::integer(saturating_int64(apply_rounding(*number, rounding, std::nullopt)));
}

Value abs_value(const Value& input) {
  if (input.is_int()) {
    const std::int64_t n = input.as_int();
    // Negating the smallest int64 would overflow, which is undefined behaviour.
    return Value::integer(n == std::numeric_limits<std::int64_t>::min() ? n : (n < 0 ? -n : n));
  }
  if (input.is_quantity()) return Value::null();
  const auto number = plain_number(input);
  return number ? Value::floating(std::fabs(*number)) : Value::null();
}

}  // namespace druvo
