// The evaluator over an in-memory arbor of about a million nodes: a walk of every node, a
// predicate over all of them, and a quantified group ten repetitions deep from many starts.
// Reported as nodes per second (items processed).

#include <benchmark/benchmark.h>

#include <string>

#include "druvo/exec/run_evaluation.hpp"
#include "tests/druvo/eval_support.hpp"

namespace {

using druvo::NodeId;
using druvo::testing::TestArbor;

// 100 top-level nodes of 100 children of 100 leaves each (1,010,101 nodes with the root); every
// leaf has a number "n" and an edge "x" to the next leaf.
const TestArbor& million_nodes() {
  static const TestArbor arbor = [] {
    TestArbor built;
    built.reserve(1'010'101);
    std::optional<NodeId> previous;
    std::int64_t n = 0;
    for (int i = 0; i < 100; ++i) {
      NodeId top = built.add(built.root(), "t" + std::to_string(i));
      for (int j = 0; j < 100; ++j) {
        NodeId middle = built.add(top, "m" + std::to_string(j));
        for (int k = 0; k < 100; ++k) {
          NodeId leaf = built.add(middle, "l" + std::to_string(k));
          built.property(leaf, "n", druvo::Value::integer(n++ % 1000));
          if (previous) built.edge(*previous, "x", leaf);
          previous = leaf;
        }
      }
    }
    return built;
  }();
  return arbor;
}

// One node with 16,000 outgoing edges "x", each to a leaf of its own.
const TestArbor& one_hub() {
  static const TestArbor arbor = [] {
    TestArbor built;
    NodeId hub = built.add(built.root(), "hub");
    for (int i = 0; i < 16'000; ++i) built.edge(hub, "x", built.add(built.root(), "e"));
    return built;
  }();
  return arbor;
}

void run(benchmark::State& state, const char* text, const TestArbor& arbor = million_nodes()) {
  druvo::Query query = druvo::testing::parse_or_throw(text);
  std::size_t results = 0;
  for (auto _ : state) {
    druvo::QueryResult result = druvo::evaluate_query(query, arbor).value();
    results = result.is_nodes() ? result.nodes().size() : result.values().size();
    benchmark::DoNotOptimize(results);
  }
  state.counters["results"] = static_cast<double>(results);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(arbor.size()));
}

void BM_WalkEveryNode(benchmark::State& state) {
  run(state, "//*");
}
void BM_PredicateOverAllNodes(benchmark::State& state) {
  run(state, "//*[::n > 500]");
}
// Ten hops along the leaf chain from every leaf of one top-level node (10,000 starts).
void BM_GroupTenDeep(benchmark::State& state) {
  run(state, "/t7//l* ->x{10}");
}

// Items are the hub's edges.
void BM_EdgeHopOverOneHub(benchmark::State& state) {
  run(state, "/hub ->x @| count", one_hub());
}
// Four per-item function stages over the numbers of the million leaves.
void BM_FunctionStagesPerItem(benchmark::State& state) {
  run(state, "//l*::n | abs | round(1) | year | upper");
}

BENCHMARK(BM_WalkEveryNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredicateOverAllNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupTenDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeHopOverOneHub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionStagesPerItem)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
