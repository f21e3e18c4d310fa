/*
 * One pass remembers the index and sort key of the best measurable item, and that item is moved
 * out only at the end.
 */
#include "druvo/stdlib/pick_extreme.hpp"

#include <cstddef>
#include <optional>

#include "druvo/stdlib/aggregate_readings.hpp"
#include "druvo/stdlib/is_measurable.hpp"
#include "druvo/value/value_order.hpp"

namespace druvo {

std::vector<Value> pick_extreme(std::vector<Value> values, std::strong_ordering keep,
                                UnitResolver resolve) {
  std::vector<Value> result(1);
  if (collect_quantities(values, resolve).outcome == QuantityReading::Outcome::Mixed) {
    return result;
  }
  std::optional<std::size_t> best;
  SortKey best_key;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!is_measurable(values[i], resolve)) continue;
    SortKey key = value_sort_key(values[i], resolve);
    // Equal keys do not match keep, so the later item takes over. For min, 3 against a later 2
    // compares greater, and 2 replaces it.
    if (best && compare_sort_keys(best_key, key) == keep) continue;
    best = i;
    best_key = std::move(key);
  }
  if (best) result.front() = std::move(values[*best]);
  return result;
}

}  // namespace druvo
