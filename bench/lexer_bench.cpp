// Tokenizing long queries: the lexer must stay linear in the length of its input.

#include <benchmark/benchmark.h>

#include <string>

#include "druvo/lexer/tokenize.hpp"

namespace {

// Times tokenizing alone: callers build the whole query first, and the loop only runs the lexer
// and frees its result. Throughput is in bytes, so linear behaviour shows as a roughly steady rate
// across sizes.
void run(benchmark::State& state, const std::string& query) {
  for (auto _ : state) {
    auto tokens = druvo::tokenize(query);
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * query.size()));
}

// Appends whole pieces, so the result may exceed the requested size by less than one piece. The
// piece must not be empty, or the loop would not end.
std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

void BM_TokenizeNames(benchmark::State& state) {
  run(state, repeated("/jots/a-name[tag = 'x' and n >= 2] ", state.range(0)));
}

void BM_TokenizeLongString(benchmark::State& state) {
  // The outer quotes are added once, around all the repeats.
  run(state, "\"" + repeated("text ${hole} ", state.range(0)) + "\"");
}

void BM_TokenizeNonAscii(benchmark::State& state) {
  run(state, repeated("caf\u00e9 \u4e2d\u6587 \u0394\u03b4 ", state.range(0)));
}

BENCHMARK(BM_TokenizeNames)->Range(1 << 10, 1 << 20);
BENCHMARK(BM_TokenizeLongString)->Range(1 << 10, 1 << 20);
BENCHMARK(BM_TokenizeNonAscii)->Range(1 << 10, 1 << 20);

}  // namespace

BENCHMARK_MAIN();
