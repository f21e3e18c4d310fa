// Sorting, selecting and grouping a million value items by keys computed from their topic, as
// the "@| sort_by($_)", "@| top(10, $_)", "@| group(...)" and "@| shift(1, key)" stages do.
// Reported as items per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/group_stages.hpp"
#include "druvo/exec/sort_stage.hpp"
#include "druvo/exec/stage_frame.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/quantity/normalise_units.hpp"

namespace {

using druvo::ItemList;
using druvo::NodeId;
using druvo::StageArg;
using druvo::Value;

// The stages only read values here, so the arbor is just a root.
class BareArbor : public druvo::Arbor {
 public:
  // The methods ignore the node id they are given, so items may carry ids that match no node here.
  NodeId root() const override { return 0; }
  std::span<const NodeId> children(NodeId) const override { return {}; }
  std::optional<std::string_view> name(NodeId) const override { return std::nullopt; }
  std::optional<NodeId> parent(NodeId) const override { return std::nullopt; }
  std::span<const std::string> traits(NodeId) const override { return {}; }
  std::optional<Value> property(NodeId, std::string_view) const override { return std::nullopt; }
  std::optional<Value> content(NodeId) const override { return std::nullopt; }
  std::optional<Value> metadata(NodeId, std::string_view) const override { return std::nullopt; }
  std::span<const druvo::EdgeLink> edges_out(NodeId) const override { return {}; }
  std::span<const druvo::EdgeLink> edges_in(NodeId) const override { return {}; }
  std::optional<NodeId> resolve(NodeId, std::string_view,
                                std::optional<std::string_view>) const override {
    return std::nullopt;
  }
  std::optional<Value> edge_property(NodeId, std::string_view, NodeId,
                                     std::string_view) const override {
    return std::nullopt;
  }
  std::uint64_t max_repeat() const override { return 32; }
  bool allow_shell() const override { return false; }
  std::optional<druvo::CurrentInstant> now() const override { return std::nullopt; }
  druvo::Provenance provenance(NodeId) const override { return {}; }
  // Unlike the node lookups, this one gives real answers, so unit handling in the stages works on
  // actual units.
  std::optional<druvo::ResolvedUnit> unit(std::string_view unit) const override {
    return druvo::normalise_units(unit);
  }
};

// The arguments as the parser builds them, read from a stage that accepts any shape.
std::vector<StageArg> args_of(const std::string& written) {
  // Wraps the written arguments in a complete query: "10, $_" becomes "/x | upper(10, $_)". The
  // query is only parsed and never run, so what upper would do with them does not matter.
  auto tokens = druvo::tokenize("/x | upper(" + written + ")");
  if (!tokens) throw std::invalid_argument("does not lex: " + written);
  auto query = druvo::parse_with_macros(*tokens, {}, nullptr);
  if (!query) throw std::invalid_argument("does not parse: " + written);
  // The wrapped call is the last stage of the pipeline. std::get throws if that stage is not a
  // function call, and the arguments are returned by value because the query ends with this
  // function.
  return std::get<druvo::Stage::Func>(query->pipeline.back().v).args;
}

// Integers with many repeats, numeric texts and words: the keys a real vault sorts by.
ItemList value_items(std::size_t count) {
  // The standard fixes this engine's output for a given seed, so every run sorts the same items.
  // Taking remainders keeps that true across libraries, which standard distributions would not.
  std::mt19937_64 random(7);
  ItemList items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    druvo::PipelineItem item;
    item.node = i;
    // With a million items and 100,000 possible numbers, each number turns up about ten times,
    // which gives the sorting and grouping stages ties to handle.
    const auto n = static_cast<std::int64_t>(random() % 100'000);
    // About a quarter of the items are numeric texts, a quarter are "note" texts and the remaining
    // half, draws 2 and 3, are integers.
    switch (random() % 4) {
      case 0:
        item.set_value(Value::text(std::to_string(n)));
        break;
      case 1:
        item.set_value(Value::text("note " + std::to_string(n)));
        break;
      default:
        item.set_value(Value::integer(n));
    }
    items.push_back(std::move(item));
  }
  return items;
}

// Shared loop for all the benchmarks here. The stage is any callable that takes an item list by
// value with a frame and returns a list. The input is built once, and the environment and context
// are reused across iterations.
template <class Stage>
void run(benchmark::State& state, Stage stage) {
  const BareArbor arbor;
  druvo::EvalEnv env(arbor);
  druvo::EvalContext context;
  const druvo::StageFrame frame{env, context, nullptr, nullptr};
  const ItemList input = value_items(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    // The stage consumes its list, so each pass starts from a new copy in the original order, made
    // while the clock is stopped. Reusing one list would hand later passes a moved-from input.
    ItemList items = input;
    state.ResumeTiming();
    ItemList out = stage(std::move(items), frame);
    benchmark::DoNotOptimize(out.data());
    state.PauseTiming();
    out = ItemList();  // not part of the stage
    state.ResumeTiming();
  }
  // Counts the items going in, so the rate for top is per item examined and not per item kept.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Sorts with an empty argument list and needs only the environment from the frame, which gives a
// baseline for the stages that compute a key from an expression.
void BM_PlainSort(benchmark::State& state) {
  run(state, [](ItemList items, const druvo::StageFrame& frame) {
    return druvo::sort_by_value(std::move(items), {}, frame.env);
  });
}

void BM_SortByTopic(benchmark::State& state) {
  // Parsed once, outside the timed loop. The lambda may capture it by reference because run
  // finishes before this function returns.
  const auto args = args_of("$_");
  run(state, [&](ItemList items, const druvo::StageFrame& frame) {
    return druvo::sort_stage(std::move(items), "sort_by", args, frame);
  });
}

void BM_TopTen(benchmark::State& state) {
  // The count comes first and the key expression second, as in the written stage.
  const auto args = args_of("10, $_");
  run(state, [&](ItemList items, const druvo::StageFrame& frame) {
    return druvo::sort_stage(std::move(items), "top", args, frame);
  });
}

void BM_UniqueByTopic(benchmark::State& state) {
  const auto args = args_of("$_");
  run(state, [&](ItemList items, const druvo::StageFrame& frame) {
    return druvo::sort_stage(std::move(items), "unique_by", args, frame);
  });
}

void BM_GroupByTopic(benchmark::State& state) {
  // The first argument is a quoted text and the second is the expression to group by. Unlike
  // sort_stage, group_stage takes no stage name.
  const auto args = args_of("'key', $_");
  run(state, [&](ItemList items, const druvo::StageFrame& frame) {
    return druvo::group_stage(std::move(items), args, frame);
  });
}

void BM_ShiftPartitioned(benchmark::State& state) {
  // An offset of 1, then the key that splits the items into partitions.
  const auto args = args_of("1, $_");
  run(state, [&](ItemList items, const druvo::StageFrame& frame) {
    return druvo::shift_stage(std::move(items), args, frame);
  });
}

// The argument reaches run as state.range(0) and sets the number of items.
BENCHMARK(BM_PlainSort)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTopic)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopTen)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniqueByTopic)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupByTopic)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftPartitioned)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
