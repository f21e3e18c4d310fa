// Sorting a large mixed list by the total value order, with each item's key built once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "druvo/quantity/normalise_units.hpp"
#include "druvo/value/value.hpp"
#include "druvo/value/value_order.hpp"

namespace {

// Times sorting through prebuilt keys: a seeded list of mixed values is made once, then each
// iteration builds a key per value and sorts a list of positions by comparing those keys. The
// values themselves never move. Key building, allocation and sorting all count towards the time.
std::optional<druvo::ResolvedUnit> units(std::string_view unit) {
  return druvo::normalise_units(unit);
}

std::vector<druvo::Value> mixed_values(std::size_t count) {
  std::mt19937_64 random(42);
  std::vector<druvo::Value> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::int64_t>(random() % 1'000'000);
    // Each of the eight cases is about equally likely, so roughly one value in eight is null.
    switch (random() % 8) {
      case 0:
        values.push_back(druvo::Value::integer(n));
        break;
      case 1:
        values.push_back(druvo::Value::floating(static_cast<double>(n) / 7.0));
        break;
      case 2:
        values.push_back(druvo::Value::text(std::to_string(n)));
        break;
      case 3:
        values.push_back(druvo::Value::text("note " + std::to_string(n)));
        break;
      case 4:
        values.push_back(druvo::Value::text(std::to_string(n % 1000) + " km"));
        break;
      case 5:
        values.push_back(druvo::Value::instant(druvo::Instant{n * 1000, 0, std::nullopt}));
        break;
      case 6:
        // The day is 10 to 27, so it always has two digits and is a real date in March.
        values.push_back(druvo::Value::text("2024-03-" + std::to_string(10 + n % 18)));
        break;
      default:
        values.push_back(druvo::Value::null());
    }
  }
  return values;
}

void BM_SortMixedValues(benchmark::State& state) {
  const auto values = mixed_values(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<druvo::SortKey> keys;
    keys.reserve(values.size());
    // Keys are stored in the order of the values, so one position identifies both a value and its
    // key.
    for (const auto& value : values) keys.push_back(druvo::value_sort_key(value, units));
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal keys, such as those of the many nulls, keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return druvo::compare_sort_keys(keys[a], keys[b]) < 0;
    });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortMixedValues)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
