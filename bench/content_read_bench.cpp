// One content read of a jot (Arbor::content, as a query's $$ asks it) over a small synthetic
// vault, against its raw limit measured in the same run: the same two files of each content
// blob opened under the store's deposita/ handle, read, and hashed with SHA-256 and BLAKE3, with
// nothing else. Every read goes to the store; nothing is kept between reads. The figures are
// microseconds of the thread's CPU time per read, the median of 30 passes over every jot, the
// three kinds of pass taken in turn; the summary is printed after the run.
//
// The vault (--jots=N, 1,000 by default) is written into a fresh directory under --dir=DIR (the
// system's temporary directory by default), opened once so that index.db is built, and removed
// at exit. As in a call of q, the reads run inside one read transaction on index.db.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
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
#include "platform/blake3/blake3.hpp"
#include "platform/sha256/sha256.hpp"
#include "src/arbor/build_arbor.hpp"
#include "src/facts/load_model.hpp"
#include "src/facts/model_lookups.hpp"
#include "tools/mkvault/synthetic_vault.hpp"
#include "vault/cartulor/vault/index_reads.hpp"
#include "vault/cartulor/vault/open_vault.hpp"

namespace {

using kiv::bench::seconds_since;

namespace fs = std::filesystem;

std::size_t g_jots = 1'000;
fs::path g_dir = fs::temp_directory_path();

class Fixture {
 public:
  static Fixture& get() {
    static Fixture fixture;
    return fixture;
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
  ~Fixture() {
    arbor_.reset();
    model_.reset();
    reads_.reset();
    vault_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const vault::cartulor::Vault& vault() const { return *vault_; }
  const kiv::Model& model() const { return *model_; }
  const kiv::VaultArbor& arbor() const { return *arbor_; }
  // The jot nodes that have content, and the entries behind them.
  const std::vector<druvo::NodeId>& jots() const { return jots_; }
  const std::vector<kiv::EntryId>& entries() const { return entries_; }

 private:
  Fixture() {
    std::string pattern = (g_dir / "kiv-content-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    auto written = mkvault::write_synthetic_vault({g_jots, 1}, root_);
    if (!written) throw std::runtime_error("cannot write the vault: " + written.error());
    auto opened = vault::cartulor::open_vault(root_);
    if (!opened) throw std::runtime_error("cannot open the vault: " + opened.error().message());
    vault_.emplace(std::move(*opened));
    auto reads = vault::cartulor::IndexReads::begin(*vault_);
    if (!reads) throw std::runtime_error("cannot begin reading: " + reads.error().message());
    reads_.emplace(std::move(*reads));
    auto model = kiv::load_model(*vault_, kiv::LoadOptions{});
    if (!model) throw std::runtime_error("cannot load the model: " + model.error().message());
    model_.emplace(std::move(*model));
    arbor_.emplace(kiv::build_arbor(*model_));
    for (druvo::NodeId node = 0; node < arbor_->nodes.size(); ++node) {
      const auto* jot = arbor_->nodes[node].as<kiv::ArborNode::Jot>();
      if (jot == nullptr || !model_->content_blobs.contains(jot->entry)) continue;
      jots_.push_back(node);
      entries_.push_back(jot->entry);
    }
    std::cerr << "synthetic vault: " << g_jots << " jots, " << jots_.size() << " with content\n";
  }

  fs::path root_;
  std::optional<vault::cartulor::Vault> vault_;
  std::optional<vault::cartulor::IndexReads> reads_;
  std::optional<kiv::Model> model_;
  std::optional<kiv::VaultArbor> arbor_;
  std::vector<druvo::NodeId> jots_;
  std::vector<kiv::EntryId> entries_;
};

// Reads one file whole under `directory` into `out`: open, one fstat for the size, read, close.
bool read_at(int directory, const char* relative, std::string& out) {
  const int fd = ::openat(directory, relative, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return false;
  }
  out.resize(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t count = ::read(fd, out.data() + filled, out.size() - filled);
    if (count <= 0) break;
    filled += static_cast<std::size_t>(count);
  }
  ::close(fd);
  return filled == out.size();
}

// The raw limit of one read: both files of the blob read and both digests computed.
bool raw_read(int deposits, const std::string& hex, std::string& meta, std::string& bytes) {
  const std::string meta_path = hex + "/meta";
  const std::string bytes_path = hex + "/bytes";
  if (!read_at(deposits, meta_path.c_str(), meta)) return false;
  if (!read_at(deposits, bytes_path.c_str(), bytes)) return false;
  benchmark::DoNotOptimize(platform::sha256::hash(bytes));
  benchmark::DoNotOptimize(platform::blake3::hash(bytes));
  return true;
}

double g_raw_us = 0;
double g_entry_us = 0;
double g_arbor_us = 0;

// The thread's CPU time, system time included: the share of the machine that other work takes
// meanwhile stays out of it.
double cpu_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The three ways of reading every jot's content, one pass each per round, in turn, so that they
// see the same machine; the figure of each is its median pass in microseconds per read.
void BM_ContentReads(benchmark::State& state) {
  const Fixture& fixture = Fixture::get();
  const int deposits = fixture.vault().blobs().objects().deposits_fd();
  std::vector<std::string> names;
  for (const auto& entry : fixture.entries()) {
    names.push_back(fixture.model().content_blobs.at(entry).to_hex());
  }
  std::string meta;
  std::string bytes;
  const auto raw = [&](std::size_t i) { return raw_read(deposits, names[i], meta, bytes); };
  const auto entry = [&](std::size_t i) {
    auto content = kiv::entry_content(fixture.model(), fixture.entries()[i]);
    benchmark::DoNotOptimize(content);
    return content.has_value();
  };
  const auto arbor = [&](std::size_t i) {
    auto content = fixture.arbor().content(fixture.jots()[i]);
    benchmark::DoNotOptimize(content);
    return content.has_value();
  };
  const std::size_t count = names.size();
  std::vector<double> raw_passes;
  std::vector<double> entry_passes;
  std::vector<double> arbor_passes;
  const auto pass = [&](auto read, std::vector<double>& passes) {
    const double start = cpu_seconds();
    for (std::size_t i = 0; i < count; ++i) {
      if (!read(i)) return false;
    }
    passes.push_back((cpu_seconds() - start) * 1e6 / static_cast<double>(count));
    return true;
  };
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!pass(raw, raw_passes) || !pass(entry, entry_passes) || !pass(arbor, arbor_passes)) {
      return state.SkipWithError("a read failed");
    }
    state.SetIterationTime(seconds_since(start));
  }
  g_raw_us = median(raw_passes);
  g_entry_us = median(entry_passes);
  g_arbor_us = median(arbor_passes);
  state.counters["raw_us"] = g_raw_us;
  state.counters["entry_content_us"] = g_entry_us;
  state.counters["arbor_content_us"] = g_arbor_us;
  state.counters["x_raw"] = g_arbor_us / g_raw_us;
}

BENCHMARK(BM_ContentReads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  kiv::bench::take_flags(
      argc, argv,
      {{"--jots=", [](std::string_view value) { g_jots = std::stoul(std::string(value)); }},
       {"--dir=", [](std::string_view value) { g_dir = std::string(value); }}});

  if (!kiv::bench::run_benchmarks(argc, argv)) return 1;
  if (g_raw_us > 0 && g_arbor_us > 0) {
    std::cout << std::fixed << std::setprecision(2) << "content read: " << g_arbor_us
              << " us (entry_content " << g_entry_us << " us); raw limit: " << g_raw_us
              << " us; ratio: " << g_arbor_us / g_raw_us << std::endl;
  }
  return 0;
}
