/*
 * Turns a whole list of values into a joined text, a list without repeats or a sorted list.
 * apply_aggregate finds a function by name and passes the list on by move. Sorting orders
 * positions by keys computed beforehand and moves the values once, at the end.
 */
#include "druvo/stdlib/aggregate.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <unordered_set>

#include "druvo/stdlib/function_registry.hpp"
#include "druvo/stdlib/stage_arguments.hpp"
#include "druvo/stdlib/stage_collator.hpp"
#include "druvo/value/value_order.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

// Items in the order of `order`, a permutation of their positions.
std::vector<Value> permuted(std::vector<Value>& values, const std::vector<std::size_t>& order) {
  std::vector<Value> sorted;
  sorted.reserve(values.size());
  // Each value is moved out, so an index appearing twice would take a moved-from value. With order
  // {2, 0, 1}, the values a, b, c come back as c, a, b.
  for (std::size_t index : order) sorted.push_back(std::move(values[index]));
  return sorted;
}

// Each item's text or key is computed once, not once per comparison.
template <class Key, class Less>
std::vector<Value> stable_sort_by(std::vector<Value> values, const std::vector<Key>& keys,
                                  Less less) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // keys[i] must belong to values[i]. Keys 3, 1, 2 give the order {1, 2, 0}, and items with equal
  // keys keep their input order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
  return permuted(values, order);
}

}  // namespace

Value join_values(std::span<const StageArg> args, const std::vector<Value>& values) {
  const std::string_view separator = literal_text_argument(args).value_or("");
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += separator;
    append_display_value(text, values[i]);
  }
  return Value::text(std::move(text));
}

std::vector<Value> unique_values(std::vector<Value> values) {
  std::unordered_set<std::string> seen;
  std::vector<Value> kept;
  for (Value& value : values) {
    // Values count as equal when their display texts match, and the first one stays: a, b, a
    // becomes a, b. The text is taken before the value is moved.
    if (seen.insert(display_value(value)).second) kept.push_back(std::move(value));
  }
  return kept;
}

std::vector<Value> sort_values(std::span<const StageArg> args, std::vector<Value> values,
                               UnitResolver resolve) {
  // With a collator only display texts are compared; resolve matters only without one, when sort
  // keys are built.
  if (const auto collator = stage_collator(args)) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const Value& value : values) texts.push_back(display_value(value));
    return stable_sort_by(
        std::move(values), texts,
        [&](const std::string& a, const std::string& b) { return collator->compare(a, b) < 0; });
  }
  std::vector<SortKey> keys;
  keys.reserve(values.size());
  for (const Value& value : values) keys.push_back(value_sort_key(value, resolve));
  return stable_sort_by(std::move(values), keys, [](const SortKey& a, const SortKey& b) {
    return compare_sort_keys(a, b) == std::strong_ordering::less;
  });
}

std::vector<Value> apply_aggregate(std::string_view name, std::span<const StageArg> args,
                                   std::vector<Value> values, UnitResolver resolve) {
  const FunctionRow* row = find_function(name);
  // An unknown name, or a row without a per_list function, leaves the list unchanged.
  if (row == nullptr || row->per_list == nullptr) return values;
  return row->per_list(args, std::move(values), resolve);
}

}  // namespace druvo
