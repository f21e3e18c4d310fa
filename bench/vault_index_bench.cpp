// Building index.db: a full rebuild and a catch-up over a vault of 100,000 facts in 1,000 states,
// against the floor any indexer pays, reading every blob and hashing it with BLAKE3. The
// rebuild and catch-up report facts per second and their ratio to that floor.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_main.hpp"
#include "platform/blake3/blake3.hpp"
#include "tools/mkvault/description.hpp"
#include "tools/mkvault/vault_writer.hpp"
#include "vault/cartulor/vault/open_vault.hpp"
#include "vault/hordel/blob_store.hpp"

namespace {

using kiv::bench::seconds_since;

namespace fs = std::filesystem;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

constexpr int kStates = 1000;
constexpr int kFactsPerState = 100;
constexpr int kFacts = kStates * kFactsPerState;
constexpr int kFactsPerEntry = 5;

std::string hex(std::uint64_t value, int digits) {
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = "0123456789abcdef"[value & 15];
  return out;
}

// A version-7 UUID text for entry number n.
std::string entry_id(std::uint64_t n) {
  return "0190" + hex(n >> 16, 4) + "-" + hex(n & 0xffff, 4) + "-7" + hex(n % 4096, 3) + "-8" +
         hex(n % 4096, 3) + "-" + hex(n * 2654435761u, 12);
}

// The facts an entry gets in the kiv tool's order: content, MIME type, file metadata, path and
// the jot itself with a body of a realistic size.
mkvault::FactDescription entry_fact(std::uint64_t entry, int which) {
  mkvault::FactDescription fact;
  fact.entry = entry_id(entry);
  const std::string n = std::to_string(entry);
  switch (which) {
    case 0:
      fact.kind = "core/blob-ref";
      fact.body = Object{{"blob", hex(entry * 11400714819323198485ull, 16) + std::string(48, 'a')},
                         {"size", 1000 + static_cast<std::int64_t>(entry % 5000)}};
      break;
    case 1:
      fact.kind = "core/mime";
      fact.body = Object{{"mime_type", "text/markdown"}};
      break;
    case 2:
      fact.kind = "core/fs-metadata";
      fact.body = Object{{"ctime_ns", 1'700'000'000'000'000'000 + static_cast<std::int64_t>(entry)},
                         {"mtime_ns", 1'700'000'000'000'000'000 + static_cast<std::int64_t>(entry)},
                         {"mode", 420},
                         {"source_path", "/home/user/notes/note-" + n + ".md"}};
      break;
    case 3:
      fact.kind = "core/path";
      fact.body = Object{{"path", "notes/" + n + "/note-" + n + ".md"}, {"linked", true}};
      break;
    default:
      fact.kind = "kiv/jot";
      fact.body =
          Object{{"title", "A note about item " + n + " and its neighbours"},
                 {"tags", Array{"project", "draft", Value("t" + std::to_string(entry % 97))}},
                 {"created_at_ns", 1'700'000'000'000'000'000 + static_cast<std::int64_t>(entry)},
                 {"summary", std::string(120, 'x') + " \u00e9t\u00e9 " + n}};
      break;
  }
  return fact;
}

// The vault, written once per run into a temporary directory removed at exit, and a copy of its
// index.db caught up to the first state only, from which each catch-up starts.
class Fixture {
 public:
  static Fixture& get() {
    static Fixture fixture;
    return fixture;
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path& vault() const { return vault_; }
  const fs::path& first_state_index() const { return first_state_index_; }
  const std::vector<vault::hordel::Hash>& blobs() const { return blobs_; }

 private:
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "kiv-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    vault_ = root_ / "vault";
    first_state_index_ = root_ / "index-at-first-state.db";

    mkvault::VaultDescription description;
    for (int s = 0; s < kStates; ++s) {
      mkvault::StateDescription state;
      state.created_at_ns = mkvault::kFirstStateNs + s * mkvault::kStateStepNs;
      for (int i = 0; i < kFactsPerState; ++i) {
        const int position = s * kFactsPerState + i;
        state.facts.push_back(entry_fact(position / kFactsPerEntry, position % kFactsPerEntry));
      }
      description.states.push_back(std::move(state));
    }
    // First only the first state, to save an index at it; then the whole chain.
    mkvault::VaultDescription first;
    first.states.push_back(description.states.front());
    first.head = {mkvault::HeadDescription::Kind::State, 0, {}};
    if (!mkvault::write_vault(first, vault_)) throw std::runtime_error("cannot write the vault");
    if (!vault::cartulor::open_vault(vault_)) throw std::runtime_error("cannot open the vault");
    fs::copy_file(vault_ / "index.db", first_state_index_);

    description.head = {mkvault::HeadDescription::Kind::State, kStates - 1, {}};
    auto written = mkvault::write_vault(description, vault_);
    if (!written) throw std::runtime_error("cannot write the vault: " + written.error());
    for (const auto& state : written->states)
      blobs_.push_back(*vault::hordel::Hash::from_hex(state));
    for (const auto& facts : written->facts) {
      for (const auto& fact : facts) blobs_.push_back(*vault::hordel::Hash::from_hex(fact));
    }
  }

  fs::path root_;
  fs::path vault_;
  fs::path first_state_index_;
  std::vector<vault::hordel::Hash> blobs_;
};

// The mean time per iteration of the floor, measured first, against which the others report.
double g_floor_seconds = 0;

void report(benchmark::State& state, double total_seconds, int facts) {
  state.counters["facts_per_s"] =
      benchmark::Counter(static_cast<double>(facts) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  if (g_floor_seconds > 0) {
    state.counters["x_floor"] =
        total_seconds / static_cast<double>(state.iterations()) / g_floor_seconds;
  }
}

// Every state and fact blob read whole from its deposit and hashed with BLAKE3.
void BM_ReadAndHashEveryBlob(benchmark::State& state) {
  const Fixture& fixture = Fixture::get();
  const fs::path deposita = fixture.vault() / "cella" / "deposita";
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& hash : fixture.blobs()) {
      std::ifstream in(deposita / hash.to_hex() / "bytes", std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      auto digest = platform::blake3::hash(bytes);
      benchmark::DoNotOptimize(digest);
    }
    const double elapsed = seconds_since(start);
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  g_floor_seconds = total / static_cast<double>(state.iterations());
  state.counters["blobs_per_s"] = benchmark::Counter(
      static_cast<double>(fixture.blobs().size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

// The blob store's own read: meta file, length and SHA-256, then BLAKE3 against the name.
void BM_BlobStoreGetEveryBlob(benchmark::State& state) {
  const Fixture& fixture = Fixture::get();
  auto objects = vault::binstow::ObjectStore::open(fixture.vault() / "cella");
  if (!objects) return state.SkipWithError("cannot open the store");
  const vault::hordel::BlobStore store(std::move(*objects), true);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& hash : fixture.blobs()) {
      auto bytes = store.get(hash);
      if (!bytes) return state.SkipWithError("blob read failed");
      benchmark::DoNotOptimize(bytes);
    }
    const double elapsed = seconds_since(start);
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  report(state, total, kFacts);
}

// Opening the vault without index.db: the schema is created and the whole chain applied.
void BM_RebuildIndex(benchmark::State& state) {
  const Fixture& fixture = Fixture::get();
  double total = 0;
  for (auto _ : state) {
    fs::remove(fixture.vault() / "index.db");
    const auto start = std::chrono::steady_clock::now();
    auto vault = vault::cartulor::open_vault(fixture.vault());
    const double elapsed = seconds_since(start);
    if (!vault) return state.SkipWithError(vault.error().message().c_str());
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  report(state, total, kFacts);
}

// Opening the vault with index.db at the first state: the 999 newer states are applied.
void BM_CatchUpIndex(benchmark::State& state) {
  const Fixture& fixture = Fixture::get();
  double total = 0;
  for (auto _ : state) {
    fs::copy_file(fixture.first_state_index(), fixture.vault() / "index.db",
                  fs::copy_options::overwrite_existing);
    const auto start = std::chrono::steady_clock::now();
    auto vault = vault::cartulor::open_vault(fixture.vault());
    const double elapsed = seconds_since(start);
    if (!vault) return state.SkipWithError(vault.error().message().c_str());
    state.SetIterationTime(elapsed);
    total += elapsed;
  }
  report(state, total, kFacts - kFactsPerState);
}

// Opening a vault whose index is at the head: one read of vault_state.
void BM_OpenCurrentIndex(benchmark::State& state) {
  const Fixture& fixture = Fixture::get();
  if (!vault::cartulor::open_vault(fixture.vault())) return state.SkipWithError("open failed");
  for (auto _ : state) {
    auto vault = vault::cartulor::open_vault(fixture.vault());
    benchmark::DoNotOptimize(vault);
  }
}

BENCHMARK(BM_ReadAndHashEveryBlob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BlobStoreGetEveryBlob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RebuildIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CatchUpIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenCurrentIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
