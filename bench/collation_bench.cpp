// Sorting 100,000 texts by a locale's collator against the root order: the texts are built
// once, then each sort compares them with Collator::compare, as a sort stage does with the items'
// display texts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ordinel/collator/collator.hpp"

namespace {

// Words of two to eleven letters from an alphabet that mixes plain letters, accented ones and
// each tailoring's digraph letters, with a capital now and then.
std::vector<std::string> words(std::size_t count, std::uint64_t seed) {
  static const std::vector<std::string> letters = {
      "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",  "k",  "l",  "m",  "n",
      "o", "p", "r", "s", "t", "u", "w", "y", "z", "ą",  "ć",  "ę",  "ł",  "ń",
      "ó", "ś", "ź", "ż", "ö", "ő", "ü", "é", "á", "gy", "ny", "sz", "zs", "ch",
      "я", "ё", "ж", "A", "Ł", "Ö", "É", "Ж", "ñ", "0",  "7",  " ",  "-"};
  std::mt19937_64 random(seed);
  std::vector<std::string> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string word;
    const std::size_t length = 2 + random() % 10;
    for (std::size_t k = 0; k < length; ++k) word += letters[random() % letters.size()];
    out.push_back(std::move(word));
  }
  return out;
}

void sort_with(benchmark::State& state, const ordinel::Collator& collator) {
  const std::vector<std::string> texts = words(static_cast<std::size_t>(state.range(0)), 7);
  for (auto _ : state) {
    std::vector<std::string_view> order(texts.begin(), texts.end());
    std::stable_sort(order.begin(), order.end(), [&](std::string_view a, std::string_view b) {
      return collator.compare(a, b) < 0;
    });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

ordinel::Collator locale_collator(std::string locale) {
  ordinel::CollatorOptions options(std::move(locale));
  options.allow_approximate = true;
  return *ordinel::Collator::for_locale(std::move(options));
}

void BM_SortRoot(benchmark::State& state) {
  sort_with(state, ordinel::Collator::root());
}
void BM_SortPolish(benchmark::State& state) {
  sort_with(state, locale_collator("pl"));
}
void BM_SortHungarian(benchmark::State& state) {
  sort_with(state, locale_collator("hu"));
}
void BM_SortRussian(benchmark::State& state) {
  sort_with(state, locale_collator("ru"));
}
void BM_SortSpanish(benchmark::State& state) {
  sort_with(state, locale_collator("es"));
}

void BM_BuildCollator(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(locale_collator("hu"));
}

BENCHMARK(BM_SortRoot)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPolish)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortHungarian)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRussian)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortSpanish)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCollator)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
