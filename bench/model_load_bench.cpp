// load_model at the head of a synthetic vault of 100,000 jots, against its floor: the same facts
// rows read with the SQLite layer and their bodies parsed with the JSON reader, nothing else.
// The aim is a load within twice the floor; the ratio is printed after the run.
//
// The vault (about 720,000 deposits, some 7 GB on ext4) is written once per run into a temporary
// directory, opened once so that index.db is built, and removed at exit; writing, indexing and
// removing it take minutes, the measured part well under one. --jots=N sets its size;
// --vault=DIR measures an existing vault with an up-to-date index.db instead, which is only read.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/bench_main.hpp"
#include "platform/json/parse.hpp"
#include "platform/sqlite/sqlite.hpp"
#include "platform/sqlite/transaction.hpp"
#include "src/facts/load_model.hpp"
#include "tools/mkvault/synthetic_vault.hpp"
#include "vault/cartulor/vault/open_vault.hpp"

namespace {

using kiv::bench::seconds_since;

namespace fs = std::filesystem;

std::size_t g_jots = 100'000;
std::string g_vault;  // an existing vault, when given

class Fixture {
 public:
  static Fixture& get() {
    static Fixture fixture;
    return fixture;
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  ~Fixture() {
    vault_.reset();
    if (!owned_) return;
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const vault::cartulor::Vault& vault() const { return *vault_; }
  const fs::path& index_path() const { return index_path_; }
  const mkvault::SyntheticSummary& summary() const { return summary_; }
  bool owned() const { return owned_; }

 private:
  Fixture() {
    if (!g_vault.empty()) {
      root_ = g_vault;
      index_path_ = root_ / "index.db";
      open();
      return;
    }
    owned_ = true;
    std::string pattern = (fs::temp_directory_path() / "kiv-model-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    index_path_ = root_ / "index.db";

    auto start = std::chrono::steady_clock::now();
    auto written = mkvault::write_synthetic_vault({g_jots, 1}, root_);
    if (!written) throw std::runtime_error("cannot write the vault: " + written.error());
    summary_ = std::move(*written);
    std::cerr << "synthetic vault: " << g_jots << " jots, " << summary_.states << " states, "
              << summary_.facts << " facts, written in " << seconds_since(start) << " s\n";

    open();
  }

  void open() {
    const auto start = std::chrono::steady_clock::now();
    auto opened = vault::cartulor::open_vault(root_);
    if (!opened) throw std::runtime_error("cannot open the vault: " + opened.error().message());
    vault_.emplace(std::move(*opened));
    std::cerr << "vault opened (index.db brought up to date) in " << seconds_since(start) << " s\n";
  }

  fs::path root_;
  fs::path index_path_;
  mkvault::SyntheticSummary summary_;
  std::optional<vault::cartulor::Vault> vault_;
  bool owned_ = false;
};

// The fact listings of the model build, in its order: the newest fact per entry of most kinds,
// every fact of two. The statements are the index's own.
struct Listing {
  std::string_view kind;
  bool every;
};

constexpr std::array<Listing, 15> kListings = {{{"kiv/id", false},
                                                {"kiv/jot", false},
                                                {"jot/index", false},
                                                {"kiv/applied", false},
                                                {"obsidian/index", false},
                                                {"kiv/profile", false},
                                                {"kiv/counter", false},
                                                {"kiv/attachment", false},
                                                {"core/mime", false},
                                                {"kiv/space", false},
                                                {"kiv/template", false},
                                                {"kiv/saved-query", false},
                                                {"kiv/extraction", true},
                                                {"core/blob-ref", true},
                                                {"kiv/vault", false}}};

constexpr std::string_view kLatestSql =
    "SELECT f.entry_id, f.kind, f.body FROM facts f\n"
    "         JOIN (SELECT entry_id, MAX(seq) AS mseq FROM facts\n"
    "               WHERE kind = ?1 GROUP BY entry_id) m\n"
    "           ON f.entry_id = m.entry_id AND f.seq = m.mseq\n"
    "         ORDER BY f.entry_id";
constexpr std::string_view kEverySql =
    "SELECT entry_id, kind, body, state_ns FROM facts\n"
    "         WHERE kind = ?1 ORDER BY seq";

// Reads every listed row and parses its body, keeping the values as the model keeps its records.
// Returns the number of rows, or none on any failure.
std::optional<std::size_t> read_and_parse(platform::sqlite::Connection& db,
                                          std::vector<platform::json::Value>& bodies) {
  auto transaction = platform::sqlite::Transaction::begin_deferred(db);
  if (!transaction) return std::nullopt;
  for (const auto& listing : kListings) {
    auto statement = db.prepare(listing.every ? kEverySql : kLatestSql);
    if (!statement || !statement->bind(1, listing.kind)) return std::nullopt;
    for (;;) {
      auto row = statement->step();
      if (!row) return std::nullopt;
      if (!*row) break;
      benchmark::DoNotOptimize(statement->column_text(0));
      benchmark::DoNotOptimize(statement->column_text(1));
      if (listing.every) benchmark::DoNotOptimize(statement->column_int64(3));
      auto body = platform::json::parse(statement->column_text(2));
      if (!body) return std::nullopt;
      bodies.push_back(std::move(*body));
    }
  }
  return bodies.size();
}

double g_floor_seconds = 0;
double g_load_seconds = 0;
double g_release_seconds = 0;

void BM_ReadAndParseFactRows(benchmark::State& state) {
  const Fixture& fixture = Fixture::get();
  auto db = platform::sqlite::Connection::open(fixture.index_path().string());
  if (!db) return state.SkipWithError("cannot open index.db");
  std::size_t rows = 0;
  double total = 0;
  for (auto _ : state) {
    std::vector<platform::json::Value> bodies;
    const auto start = std::chrono::steady_clock::now();
    const auto read = read_and_parse(*db, bodies);
    const double elapsed = seconds_since(start);
    if (!read) return state.SkipWithError("reading the facts rows failed");
    rows = *read;
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  g_floor_seconds = total / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
}

// Facts that the model build dropped would make the load look cheaper than it is.
std::optional<std::string> check_model(const kiv::Model& model,
                                       const mkvault::SyntheticSummary& summary) {
  const auto entries = [&](const char* kind) { return summary.entries_by_kind.at(kind); };
  const std::array<std::pair<const char*, std::pair<std::size_t, std::size_t>>, 8> checks = {{
      {"idents", {model.idents.size(), entries("kiv/id")}},
      {"births", {model.births.size(), entries("kiv/jot")}},
      {"parsed_indexes", {model.parsed_indexes.size(), entries("jot/index")}},
      {"applied_overlays", {model.applied_overlays.size(), entries("kiv/applied")}},
      {"obsidian_indexes", {model.obsidian_indexes.size(), entries("obsidian/index")}},
      {"attachments", {model.attachments.size(), entries("kiv/attachment")}},
      {"extractions", {model.extractions.size(), summary.facts_by_kind.at("kiv/extraction")}},
      {"blob_ref_ns", {model.blob_ref_ns.size(), entries("core/blob-ref")}},
  }};
  for (const auto& [name, sizes] : checks) {
    if (sizes.first != sizes.second) {
      return std::string(name) + " holds " + std::to_string(sizes.first) + " records, not " +
             std::to_string(sizes.second);
    }
  }
  return std::nullopt;
}

void BM_LoadModel(benchmark::State& state) {
  const Fixture& fixture = Fixture::get();
  double total = 0;
  double released = 0;
  bool checked = !fixture.owned();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto model = kiv::load_model(fixture.vault(), kiv::LoadOptions{});
    // The model is released after the measured time, like the floor's values; its release is
    // timed by itself.
    const double elapsed = seconds_since(start);
    if (!model) return state.SkipWithError(model.error().message().c_str());
    const auto release = [&] {
      std::optional<kiv::Model> held(std::move(*model));
      const auto release_start = std::chrono::steady_clock::now();
      held.reset();
      released += seconds_since(release_start);
    };
    if (!checked) {
      if (const auto wrong = check_model(*model, fixture.summary())) {
        return state.SkipWithError(wrong->c_str());
      }
      checked = true;
    }
    release();
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  g_load_seconds = total / static_cast<double>(state.iterations());
  g_release_seconds = released / static_cast<double>(state.iterations());
  state.counters["release_ms"] = g_release_seconds * 1000;
  if (g_floor_seconds > 0) state.counters["x_floor"] = g_load_seconds / g_floor_seconds;
}

BENCHMARK(BM_ReadAndParseFactRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  kiv::bench::take_flags(
      argc, argv,
      {{"--jots=", [](std::string_view value) { g_jots = std::stoul(std::string(value)); }},
       {"--vault=", [](std::string_view value) { g_vault = std::string(value); }}});

  if (!kiv::bench::run_benchmarks(argc, argv)) return 1;
  if (g_floor_seconds > 0 && g_load_seconds > 0) {
    std::cout << std::fixed << std::setprecision(1) << "load_model: " << g_load_seconds * 1000
              << " ms (release " << g_release_seconds * 1000
              << " ms); facts rows read and parsed: " << g_floor_seconds * 1000
              << " ms; ratio: " << std::setprecision(2) << g_load_seconds / g_floor_seconds
              << " (aim: within 2)" << std::endl;
  }
  return 0;
}
