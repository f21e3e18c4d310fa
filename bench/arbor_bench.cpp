// The vault arbor of a synthetic vault of 100,000 jots, against load_model of the same vault in
// the same run: building the tree, walking every node through the Arbor operations as a query
// sees them, reading every node's content, and one evaluation of //* over the tree. Each time is
// also given as a multiple of load_model (the x_load_model counters); the summary is printed
// after the run.
//
// The vault (some 8 GB) is written into a temporary directory, indexed once and removed at exit,
// which takes minutes; --vault=DIR uses a vault already written there instead (for instance by
// `mkvault --synthetic 100000 DIR`) and leaves it in place. --jots=N sets the size of a written
// vault.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "bench/bench_main.hpp"
#include "druvo/exec/run_evaluation.hpp"
#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "platform/json/parse.hpp"
#include "platform/sqlite/sqlite.hpp"
#include "platform/sqlite/transaction.hpp"
#include "src/arbor/build_arbor.hpp"
#include "src/arbor/query_env.hpp"
#include "src/driver/release_call_memory.hpp"
#include "src/facts/load_model.hpp"
#include "tools/mkvault/synthetic_vault.hpp"
#include "vault/cartulor/vault/open_vault.hpp"

namespace {

using kiv::bench::seconds_since;

namespace fs = std::filesystem;

std::size_t g_jots = 100'000;
std::optional<fs::path> g_given_vault;

// The current instant bound for every walk and query: six hours after the last state of a
// 100,000-jot vault.
constexpr std::int64_t kNowSecs = 1'700'000'000 + 1'000 * 6 * 3'600;

// The vault, and one model and tree of it kept for the benchmarks that only read them.
class Fixture {
 public:
  static Fixture& get() {
    static Fixture fixture;
    return fixture;
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  ~Fixture() {
    // The tree borrows the model, which borrows the vault.
    tree_.reset();
    model_.reset();
    vault_.reset();
    if (!g_given_vault) {
      std::error_code ignored;
      fs::remove_all(root_, ignored);
    }
  }

  const vault::cartulor::Vault& vault() const { return *vault_; }
  fs::path index_path() const { return root_ / "index.db"; }
  const kiv::Model& model() {
    if (!model_) {
      auto loaded = kiv::load_model(*vault_, kiv::LoadOptions{});
      if (!loaded) throw std::runtime_error("cannot load the model: " + loaded.error().message());
      model_.emplace(std::move(*loaded));
    }
    return *model_;
  }
  const kiv::VaultArbor& tree() {
    if (!tree_) tree_.emplace(kiv::build_arbor(model()));
    return *tree_;
  }

 private:
  Fixture() {
    if (g_given_vault) {
      root_ = *g_given_vault;
    } else {
      std::string pattern = (fs::temp_directory_path() / "kiv-arbor-bench-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
      root_ = pattern;
      const auto start = std::chrono::steady_clock::now();
      auto written = mkvault::write_synthetic_vault({g_jots, 1}, root_);
      if (!written) throw std::runtime_error("cannot write the vault: " + written.error());
      std::cerr << "synthetic vault: " << g_jots << " jots, " << written->states << " states, "
                << written->facts << " facts, written in " << seconds_since(start) << " s\n";
    }
    const auto start = std::chrono::steady_clock::now();
    auto opened = vault::cartulor::open_vault(root_);
    if (!opened) throw std::runtime_error("cannot open the vault: " + opened.error().message());
    vault_.emplace(std::move(*opened));
    std::cerr << "vault opened (index.db brought up to date) in " << seconds_since(start) << " s\n";
  }

  fs::path root_;
  std::optional<vault::cartulor::Vault> vault_;
  std::optional<kiv::Model> model_;
  std::optional<kiv::VaultArbor> tree_;
};

double g_scan_seconds = 0;
double g_call_seconds = 0;
double g_call_peak_mb = 0;
double g_call_before_mb = 0;
double g_call_after_mb = 0;
double g_load_seconds = 0;
double g_build_seconds = 0;
double g_walk_seconds = 0;
double g_content_seconds = 0;
double g_query_seconds = 0;
std::size_t g_nodes = 0;

// Nodes of each kind, indexed by ArborNodeKind; the summary shows those that are not singletons.
std::array<std::size_t, std::variant_size_v<kiv::ArborNode::Payload>> g_kinds{};
struct ShownKind {
  kiv::ArborNodeKind kind;
  std::string_view name;
};
constexpr std::array<ShownKind, 10> kShownKinds = {{{kiv::ArborNodeKind::Profile, "profiles"},
                                                    {kiv::ArborNodeKind::Jot, "jots"},
                                                    {kiv::ArborNodeKind::Attachment, "attachments"},
                                                    {kiv::ArborNodeKind::Todo, "todos"},
                                                    {kiv::ArborNodeKind::Bookmark, "bookmarks"},
                                                    {kiv::ArborNodeKind::Space, "spaces"},
                                                    {kiv::ArborNodeKind::Directory, "directories"},
                                                    {kiv::ArborNodeKind::File, "files"},
                                                    {kiv::ArborNodeKind::Category, "categories"},
                                                    {kiv::ArborNodeKind::Tag, "tags"}}};

void report_ratio(benchmark::State& state, double seconds) {
  if (g_load_seconds > 0) state.counters["x_load_model"] = seconds / g_load_seconds;
}

// The raw limit of a call: every row of facts read and every body parsed, values dropped at once,
// as a script would scan the index with its own SQLite and JSON readers.
void BM_RawScan(benchmark::State& state) {
  auto db = platform::sqlite::Connection::open(Fixture::get().index_path().string());
  if (!db) return state.SkipWithError("cannot open index.db");
  double total = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto transaction = platform::sqlite::Transaction::begin_deferred(*db);
    if (!transaction) return state.SkipWithError("cannot begin a transaction");
    auto statement = db->prepare("SELECT entry_id, kind, body, state_ns FROM facts");
    if (!statement) return state.SkipWithError("cannot prepare the scan");
    rows = 0;
    for (;;) {
      auto row = statement->step();
      if (!row) return state.SkipWithError("the scan failed");
      if (!*row) break;
      benchmark::DoNotOptimize(statement->column_text(0));
      benchmark::DoNotOptimize(statement->column_text(1));
      benchmark::DoNotOptimize(statement->column_int64(3));
      auto body = platform::json::parse(statement->column_text(2));
      if (!body) return state.SkipWithError("a body does not parse");
      benchmark::DoNotOptimize(*body);
      ++rows;
    }
    const double elapsed = seconds_since(start);
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  g_scan_seconds = total / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
}

// A field of /proc/self/status ("VmHWM", "RssAnon"), in MB; 0 where it cannot be read.
double status_mb(std::string_view field) {
  double kilobytes = 0;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      const std::string_view text(line);
      if (text.starts_with(field) && text.size() > field.size() && text[field.size()] == ':') {
        kilobytes = std::strtod(line + field.size() + 1, nullptr);
        break;
      }
    }
    std::fclose(status);
  }
  return kilobytes * 1024 / 1e6;
}

// One call's store: the model loaded, the tree built, both released and the memory handed back,
// as the driver does. Runs before anything else keeps a model, so the process's peak resident
// size is the call's.
void BM_Call(benchmark::State& state) {
  Fixture& fixture = Fixture::get();
  g_call_before_mb = status_mb("RssAnon");
  double total = 0;
  double trim = 0;  // of which handing the memory back
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      auto model = kiv::load_model(fixture.vault(), kiv::LoadOptions{});
      if (!model) return state.SkipWithError(model.error().message().c_str());
      kiv::VaultArbor tree = kiv::build_arbor(*model);
      benchmark::DoNotOptimize(tree.size());
    }
    const auto trim_start = std::chrono::steady_clock::now();
    kiv::release_call_memory();
    trim += seconds_since(trim_start);
    const double elapsed = seconds_since(start);
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  g_call_seconds = total / static_cast<double>(state.iterations());
  g_call_peak_mb = status_mb("VmHWM");
  g_call_after_mb = status_mb("RssAnon");
  state.counters["trim_ms"] = trim * 1000 / static_cast<double>(state.iterations());
  state.counters["peak_rss_mb"] = g_call_peak_mb;
  state.counters["anon_before_mb"] = g_call_before_mb;
  state.counters["anon_after_mb"] = g_call_after_mb;
  if (g_scan_seconds > 0) state.counters["x_raw_scan"] = g_call_seconds / g_scan_seconds;
}

void BM_LoadModel(benchmark::State& state) {
  Fixture& fixture = Fixture::get();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto model = kiv::load_model(fixture.vault(), kiv::LoadOptions{});
    // Released after the measured time, as the tree is below.
    const double elapsed = seconds_since(start);
    if (!model) return state.SkipWithError(model.error().message().c_str());
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  g_load_seconds = total / static_cast<double>(state.iterations());
}

// The heap bytes in use, where the C library says; 0 elsewhere.
double heap_mb() {
#if defined(__GLIBC__)
  return static_cast<double>(::mallinfo2().uordblks) / 1e6;
#else
  return 0;
#endif
}

void BM_BuildArbor(benchmark::State& state) {
  const kiv::Model& model = Fixture::get().model();
  double total = 0;
  double freeing = 0;  // releasing the tree, outside the measured time
  std::size_t nodes = 0;
  double tree_mb = 0;
  for (auto _ : state) {
    const double heap_before = heap_mb();
    const auto start = std::chrono::steady_clock::now();
    std::optional<kiv::VaultArbor> tree(kiv::build_arbor(model));
    const double elapsed = seconds_since(start);
    tree_mb = heap_mb() - heap_before;
    nodes = tree->size();
    g_kinds = {};
    for (const kiv::ArborNode& node : tree->nodes) ++g_kinds[static_cast<std::size_t>(node.kind())];
    const auto free_start = std::chrono::steady_clock::now();
    tree.reset();
    freeing += seconds_since(free_start);
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  g_build_seconds = total / static_cast<double>(state.iterations());
  g_nodes = nodes;
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["tree_heap_mb"] = tree_mb;
  state.counters["free_ms"] = freeing * 1000 / static_cast<double>(state.iterations());
  report_ratio(state, g_build_seconds);
}

// Every property, metadata key and edge property that some node kind answers; each node is
// asked all of them, as a query over every node would ask. "summary" reads the store and is
// left to the content walk.
constexpr std::array<std::string_view, 11> kProperties = {
    "raw",  "description", "action",    "due",  "completed", "importance",
    "tags", "categories",  "bookmarks", "urls", "todos"};
constexpr std::array<std::string_view, 14> kMetadata = {
    "id",          "ext",  "profile", "created", "modified", "n-links",   "n-backlinks",
    "attachments", "path", "space",   "size",    "added",    "extracted", "n-jots"};
constexpr std::array<std::string_view, 6> kEdgeProperties = {
    "as", "category", "tags", "bookmark", "fragment", "bookmark-range"};

struct WalkCounts {
  std::size_t nodes = 0;
  std::size_t answers = 0;  // present names, values and list elements
};

// Depth first from the root with a stack of its own, so the depth of the tree costs no stack.
template <typename Visit>
WalkCounts walk_every_node(const druvo::Arbor& arbor, Visit&& visit) {
  WalkCounts counts;
  std::vector<druvo::NodeId> pending{arbor.root()};
  while (!pending.empty()) {
    const druvo::NodeId node = pending.back();
    pending.pop_back();
    ++counts.nodes;
    const std::span<const druvo::NodeId> children = arbor.children(node);
    counts.answers += children.size();
    visit(node, counts);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return counts;
}

void visit_structure(const druvo::Arbor& arbor, druvo::NodeId node, WalkCounts& counts) {
  counts.answers += arbor.name(node).has_value();
  counts.answers += arbor.parent(node).has_value();
  counts.answers += arbor.traits(node).size();
  for (std::string_view name : kProperties) {
    counts.answers += arbor.property(node, name).has_value();
  }
  for (std::string_view key : kMetadata) counts.answers += arbor.metadata(node, key).has_value();
  counts.answers += arbor.edges_in(node).size();
  for (const druvo::EdgeLink& edge : arbor.edges_out(node)) {
    for (std::string_view name : kEdgeProperties) {
      counts.answers += arbor.edge_property(node, edge.label, edge.node, name).has_value();
    }
  }
}

void visit_content(const druvo::Arbor& arbor, druvo::NodeId node, WalkCounts& counts) {
  counts.answers += arbor.content(node).has_value();
  counts.answers += arbor.property(node, "summary").has_value();
}

template <void (*Visit)(const druvo::Arbor&, druvo::NodeId, WalkCounts&)>
void run_walk(benchmark::State& state, double& seconds) {
  const kiv::QueryEnv env(Fixture::get().tree(), kNowSecs, 0);
  const druvo::Arbor& arbor = env;
  double total = 0;
  WalkCounts counts;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    counts = walk_every_node(
        arbor, [&arbor](druvo::NodeId node, WalkCounts& into) { Visit(arbor, node, into); });
    const double elapsed = seconds_since(start);
    benchmark::DoNotOptimize(counts);
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  // A walk that missed part of the tree would look cheaper than it is.
  if (counts.nodes != env.arbor().size()) {
    return state.SkipWithError("the walk did not reach every node");
  }
  seconds = total / static_cast<double>(state.iterations());
  state.counters["nodes"] = static_cast<double>(counts.nodes);
  state.counters["answers"] = static_cast<double>(counts.answers);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(counts.nodes));
  report_ratio(state, seconds);
}

// Names, parents, traits, properties, metadata, edges and edge properties of every node.
void BM_WalkTree(benchmark::State& state) {
  run_walk<visit_structure>(state, g_walk_seconds);
}

// The content and summary of every node, read from the store.
void BM_WalkContent(benchmark::State& state) {
  run_walk<visit_content>(state, g_content_seconds);
}

void BM_EvaluateEveryNode(benchmark::State& state) {
  const kiv::QueryEnv env(Fixture::get().tree(), kNowSecs, 0);
  auto tokens = druvo::tokenize("//*");
  if (!tokens) return state.SkipWithError("//* does not lex");
  auto query = druvo::parse_with_macros(*tokens, {}, nullptr);
  if (!query) return state.SkipWithError("//* does not parse");
  double total = 0;
  std::size_t results = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    druvo::QueryResult result = druvo::evaluate_query(*query, env).value();
    const double elapsed = seconds_since(start);
    results = result.is_nodes() ? result.nodes().size() : result.values().size();
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  g_query_seconds = total / static_cast<double>(state.iterations());
  state.counters["results"] = static_cast<double>(results);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(env.arbor().size()));
  report_ratio(state, g_query_seconds);
}

BENCHMARK(BM_RawScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Call)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildArbor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkContent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EvaluateEveryNode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// "name: 12.3 ms (0.45 x load_model)", or nothing for a benchmark that did not run.
void print_line(std::string_view name, double seconds, bool with_ratio = true) {
  if (seconds <= 0) return;
  std::cout << name << ": " << std::fixed << std::setprecision(1) << seconds * 1000 << " ms";
  if (with_ratio && g_load_seconds > 0) {
    std::cout << " (" << std::setprecision(2) << seconds / g_load_seconds << " x load_model)";
  }
  std::cout << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  kiv::bench::take_flags(
      argc, argv,
      {{"--jots=", [](std::string_view value) { g_jots = std::stoul(std::string(value)); }},
       {"--vault=", [](std::string_view value) { g_given_vault = fs::path(value); }}});

  if (!kiv::bench::run_benchmarks(argc, argv)) return 1;
  if (g_nodes > 0) {
    std::cout << "arbor: " << g_nodes << " nodes";
    const char* separator = " (";
    for (const auto& [kind, name] : kShownKinds) {
      std::cout << separator << name << ' ' << g_kinds[static_cast<std::size_t>(kind)];
      separator = ", ";
    }
    std::cout << ")\n";
  }
  print_line("raw scan of the facts rows", g_scan_seconds, false);
  if (g_call_seconds > 0) {
    std::cout << "one call (load, build, release): " << std::fixed << std::setprecision(1)
              << g_call_seconds * 1000 << " ms";
    if (g_scan_seconds > 0) {
      std::cout << " (" << std::setprecision(2) << g_call_seconds / g_scan_seconds
                << " x raw scan)";
    }
    std::cout << ", peak RSS " << std::setprecision(1) << g_call_peak_mb << " MB, anonymous memory "
              << g_call_before_mb << " MB before and " << g_call_after_mb << " MB after\n";
  }
  print_line("load_model", g_load_seconds, false);
  print_line("build_arbor", g_build_seconds);
  print_line("walk of every node", g_walk_seconds);
  print_line("content and summary of every node", g_content_seconds);
  print_line("evaluation of //*", g_query_seconds);
  if (g_build_seconds > 0 && g_walk_seconds > 0) {
    print_line("build_arbor and walk", g_build_seconds + g_walk_seconds);
  }
  std::cout << std::flush;
  return 0;
}
