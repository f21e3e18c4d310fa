/*
 * Computes each aggregate by trying readings of the list in a fixed order: quantities, then
 * durations, then plain numbers. A Mixed quantity reading ends in null before the later readings
 * are tried. The product is the exception and goes straight to numbers. Sums, products and medians
 * of an odd count stay Int when every item is an Int and, for the first two, nothing overflows.
 */
#include "druvo/stdlib/numeric_aggregates.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "druvo/stdlib/aggregate_readings.hpp"
#include "druvo/value/coercions.hpp"
#include "druvo/value/value_order.hpp"

namespace druvo {
namespace {

using Outcome = QuantityReading::Outcome;

bool any_duration(std::span<const Value> values) {
  return std::any_of(values.begin(), values.end(), [](const Value& v) { return v.is_duration(); });
}

// True for an empty list, so a caller that must not treat "nothing" as integers has to test for
// emptiness itself.
bool all_ints(std::span<const Value> values) {
  return std::all_of(values.begin(), values.end(), [](const Value& v) { return v.is_int(); });
}

// Starting from -0.0 keeps the sign of a sum of negative zeros.
double float_sum(const std::vector<double>& numbers) {
  double sum = -0.0;
  for (double number : numbers) sum += number;
  return sum;
}

// Sorts the caller's vector in place and needs at least one number, since an empty one would be
// indexed out of bounds. The total order gives NaN a fixed place, which std::sort needs and a
// plain < would not provide. For 4, 1, 3, 2 the middle pair is 2 and 3, giving 2.5.
double middle_of_sorted(std::vector<double>& numbers) {
  std::sort(numbers.begin(), numbers.end(),
            [](double a, double b) { return total_order(a, b) == std::strong_ordering::less; });
  const std::size_t half = numbers.size() / 2;
  if (numbers.size() % 2 == 1) return numbers[half];
  return (numbers[half - 1] + numbers[half]) * 0.5;
}

// Empty when the list does not read as durations or when the seconds overflow; sum_of turns both
// into null.
std::optional<Value> sum_of_durations(std::span<const Value> values) {
  const auto durations = collect_durations(values);
  if (!durations) return std::nullopt;
  std::int64_t secs = 0;
  std::uint64_t nanos = 0;  // each below 1e9, so no overflow short of 1.8e10 items
  for (const Duration& duration : *durations) {
    if (__builtin_add_overflow(secs, duration.secs, &secs)) return std::nullopt;
    nanos += duration.nanos;
  }
  // Whole seconds gathered in nanos move into secs, leaving less than one second. Twice 1.6 s
  // gives secs 2 and nanos 1200000000, so one second is carried and the result is 3.2 s.
  const auto carried = static_cast<std::int64_t>(nanos / kNanosPerSecond);
  if (__builtin_add_overflow(secs, carried, &secs)) return std::nullopt;
  return Value::duration(Duration{
      secs, static_cast<std::uint32_t>(nanos % static_cast<std::uint64_t>(kNanosPerSecond))});
}

// Median, variance and standard deviation do not compute over durations, but a list with a
// duration must read wholly as durations to count at all.
bool durations_refuse(std::span<const Value> values) {
  return any_duration(values) && !collect_durations(values);
}

}  // namespace

Value sum_of(std::span<const Value> values, UnitResolver resolve) {
  const QuantityReading quantities = collect_quantities(values, resolve);
  if (quantities.outcome == Outcome::Mixed) return Value::null();
  if (quantities.outcome == Outcome::Quantities) {
    return aggregate_quantity(quantities, float_sum(quantities.magnitudes));
  }
  if (any_duration(values)) {
    auto sum = sum_of_durations(values);
    return sum ? std::move(*sum) : Value::null();
  }
  const std::vector<double> numbers = numbers_of(values);
  if (numbers.empty()) return Value::null();
  if (all_ints(values)) {
    std::int64_t sum = 0;
    bool overflow = false;
    for (const Value& value : values) {
      // The first overflow stops further additions, and the wrapped sum is then dropped in favour
      // of the floating sum below. The largest int64 plus 1 therefore gives a Float of about
      // 9.22e18.
      overflow = overflow || __builtin_add_overflow(sum, value.as_int(), &sum);
    }
    if (!overflow) return Value::integer(sum);
  }
  return Value::floating(float_sum(numbers));
}

// An empty list gives the Int 1, because all_ints holds and the loop never runs.
Value product_of(std::span<const Value> values) {
  if (all_ints(values)) {
    std::int64_t product = 1;
    bool overflow = false;
    for (const Value& value : values) {
      overflow = overflow || __builtin_mul_overflow(product, value.as_int(), &product);
    }
    if (!overflow) return Value::integer(product);
  }
  // Reached for a list that is not all Ints or whose product overflowed. If numbers_of finds
  // nothing the result is the Float 1.0, where sum_of would give null.
  double product = 1.0;
  for (double number : numbers_of(values)) product *= number;
  return Value::floating(product);
}

Value mean_of(std::span<const Value> values, UnitResolver resolve) {
  const QuantityReading quantities = collect_quantities(values, resolve);
  if (quantities.outcome == Outcome::Mixed) return Value::null();
  if (quantities.outcome == Outcome::Quantities) {
    const auto count = static_cast<double>(quantities.magnitudes.size());
    return aggregate_quantity(quantities, float_sum(quantities.magnitudes) / count);
  }
  if (any_duration(values)) {
    const auto durations = collect_durations(values);
    if (!durations) return Value::null();
    // 128 bits hold the total nanoseconds of billions of items at the extreme of the seconds
    // range, so a mean can exist where sum_of overflows and gives null. For 1 s and 2 s,
    // 3000000000 / 2 gives 1.5 s.
    __int128 total = 0;
    for (const Duration& d : *durations) {
      total += static_cast<__int128>(d.secs) * kNanosPerSecond + d.nanos;
    }
    // Division of __int128 truncates towards zero; the mean lies within the items' range.
    const auto mean = duration_from_nanos(total / static_cast<__int128>(durations->size()));
    return mean ? Value::duration(*mean) : Value::null();
  }
  const std::vector<double> numbers = numbers_of(values);
  if (numbers.empty()) return Value::null();
  return Value::floating(float_sum(numbers) / static_cast<double>(numbers.size()));
}

Value median_of(std::span<const Value> values, UnitResolver resolve) {
  QuantityReading quantities = collect_quantities(values, resolve);
  if (quantities.outcome == Outcome::Mixed) return Value::null();
  if (quantities.outcome == Outcome::Quantities) {
    return aggregate_quantity(quantities, middle_of_sorted(quantities.magnitudes));
  }
  if (durations_refuse(values)) return Value::null();
  std::vector<double> numbers = numbers_of(values);
  if (numbers.empty()) return Value::null();
  const bool odd = numbers.size() % 2 == 1;
  const double middle = middle_of_sorted(numbers);
  // An odd count picks one of the items, so Ints can give an Int back. An even count averages two
  // and stays a Float: 1 and 2 give 1.5, 2 and 4 give 3.0.
  if (odd && all_ints(values)) return Value::integer(saturating_int64(middle));
  return Value::floating(middle);
}

// Quantities are measured by their magnitudes, and the result is a plain Float without a unit.
Value spread_of(std::span<const Value> values, Spread spread, UnitResolver resolve) {
  const QuantityReading quantities = collect_quantities(values, resolve);
  if (quantities.outcome == Outcome::Mixed) return Value::null();
  std::vector<double> numbers;
  if (quantities.outcome == Outcome::Quantities) {
    numbers = quantities.magnitudes;
  } else {
    if (durations_refuse(values)) return Value::null();
    numbers = numbers_of(values);
  }
  if (numbers.empty()) return Value::null();
  const auto count = static_cast<double>(numbers.size());
  const double mean = float_sum(numbers) / count;
  double squares = 0.0;
  for (double number : numbers) squares += (number - mean) * (number - mean);
  // Divides by the full count, not count minus one, so a single finite number gives 0. For 1 and 5
  // the mean is 3, the squares add to 8, the variance is 4 and the deviation 2.
  const double variance = squares / count;
  return Value::floating(spread == Spread::Variance ? variance : std::sqrt(variance));
}

}  // namespace druvo
