// q's whole road without Python (run_query) over a small synthetic vault written once (101
// jots in two states): the input is the query text, then optionally a NUL byte and the `at`
// state reference. No crash, hang or undefined behaviour, every failure has a message, and the
// same call twice gives the same answer (nothing is kept from one call to the next).

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "druvo/value/value_text.hpp"
#include "src/driver/run_query.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tools/mkvault/synthetic_vault.hpp"

namespace {

// The vault and its configuration file, removed when the process ends.
class FixtureVault {
 public:
  FixtureVault() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kiv-fuzz-vault-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp failed");
    dir_ = pattern;
    const auto written = mkvault::write_synthetic_vault({101, 7}, dir_ / "vault");
    if (!written) fail(written.error().c_str());
    config_ = (dir_ / "config.toml").string();
    std::ofstream out(config_, std::ios::binary | std::ios::trunc);
    out << "vault = \"" << (dir_ / "vault").string() << "\"\n";
    if (!out) fail("cannot write the configuration");
  }
  FixtureVault(const FixtureVault&) = delete;
  FixtureVault& operator=(const FixtureVault&) = delete;
  ~FixtureVault() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& config() const { return config_; }

 private:
  [[noreturn]] static void fail(const char* why) {
    std::fprintf(stderr, "fuzz_query: %s\n", why);
    std::abort();
  }

  std::filesystem::path dir_;
  std::string config_;
};

const FixtureVault& fixture() {
  static const FixtureVault vault;
  return vault;
}

// The answer as text, for comparing two calls.
std::string shown(const std::expected<kiv::QueryAnswer, kiv::DriverError>& answer) {
  if (!answer) return "error: " + answer.error().message();
  std::string out = answer->is_nodes() ? "nodes:" : "values:";
  if (answer->is_nodes()) {
    for (const std::string& display : answer->displays()) out += "\n" + display;
  } else {
    for (const druvo::Value& value : answer->values()) out += "\n" + druvo::value_to_json(value);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  kiv::QueryRequest request;
  const std::size_t nul = input.find('\0');
  request.expr = std::string(input.substr(0, nul));
  if (nul != std::string_view::npos) request.at = std::string(input.substr(nul + 1));
  request.config = fixture().config();
  request.now = "2024-03-01T12:00:00Z";

  const auto answer = kiv::run_query(request);
  if (!answer) FUZZ_CHECK(!answer.error().message().empty());
  const std::string first = shown(answer);
  // KIV_FUZZ_SHOW=1 prints each answer, to look at what a replayed input does.
  static const bool show = std::getenv("KIV_FUZZ_SHOW") != nullptr;
  if (show) std::fprintf(stderr, "%s\n=> %s\n", request.expr.c_str(), first.c_str());
  const std::string second = shown(kiv::run_query(request));
  if (first != second) {
    std::fprintf(stderr, "two calls differ\nfirst:  %s\nsecond: %s\n", first.c_str(),
                 second.c_str());
    std::abort();
  }
  return 0;
}
