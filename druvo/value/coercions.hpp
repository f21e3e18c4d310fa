#pragma once
// Reading a value as a number, a float, an instant or a pair of quantity operands. None of
// these fail: where a reading does not apply the answer is none.

#include <cstdint>
#include <optional>
#include <utility>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// An Int or Float unchanged, or a trimmed text as an Int (64-bit decimal) or a finite Float.
std::optional<Value> as_number(const Value& value);
std::optional<double> as_f64(const Value& value);

struct InstantSeconds {
  std::int64_t secs = 0;
  std::uint32_t nanos = 0;
  friend bool operator==(const InstantSeconds&, const InstantSeconds&) = default;
};
std::optional<InstantSeconds> as_instant(const Value& value);

// The two sides of a quantity computation in one unit: both quantities of the same canonical
// unit, or one quantity and one plain number.
std::optional<std::pair<double, double>> quantity_operands(const Value& left, const Value& right,
                                                           UnitResolver resolve);

// A byte count as a quantity in "B", for sizes.
Value byte_quantity(std::int64_t count);

// A double to a signed 64-bit integer, saturating at the ends of the range; NaN gives 0.
std::int64_t saturating_int64(double value);

}  // namespace druvo
