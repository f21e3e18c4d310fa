// mkvault DESCRIPTION.json VAULT_DIR: writes a fixture vault's cella/ from a JSON description
// ("-" reads it from standard input) and prints a JSON summary of the hashes written.
// mkvault --synthetic N VAULT_DIR [--seed S] [--sequential-ids]: writes a made-up vault of N jots
// instead; --sequential-ids numbers the entry ids (00000001-0000-7000-8000-000000000000, ...).

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/mkvault/description.hpp"
#include "tools/mkvault/synthetic_vault.hpp"
#include "tools/mkvault/vault_writer.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: mkvault DESCRIPTION.json|- VAULT_DIR\n"
    "       mkvault --synthetic N VAULT_DIR [--seed S] [--sequential-ids]\n";

constexpr std::string_view kHelp =
    "\n"
    "Writes VAULT_DIR/cella/ from a JSON description (\"-\": standard input), or a made-up vault\n"
    "of N jots, and prints a JSON summary of the hashes written. A fact that the model would\n"
    "drop (a body that does not decode into its kind's record) is written and reported on\n"
    "standard error as a warning. The format: tools/mkvault/README.md.\n";

// Drains the stream buffer whole, so spaces and line ends arrive as they are. Empty input sets the
// fail bit on `buffer` and not on `in`, so it still counts as read and yields an empty text.
bool read_all(std::istream& in, std::string& out) {
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return !in.bad();
}

// Plain decimal digits only: no sign, no spaces, nothing after.
std::optional<std::uint64_t> parse_count(std::string_view text) {
  std::uint64_t value = 0;
  const auto* end = text.data() + text.size();
  // A value beyond 64 bits comes back as an error, and "12x" leaves `stop` on the x, so both give
  // nullopt. Leading zeros pass: "007" is 7.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int run_synthetic(int argc, char** argv) {
  // argv: mkvault --synthetic N VAULT_DIR [--seed S] [--sequential-ids]
  std::optional<std::uint64_t> seed(1);
  bool sequential_ids = false;
  bool usage_ok = argc >= 4;
  // Options start after VAULT_DIR in argv[3]. A "--seed" with no value after it falls through to
  // the last branch and is a usage error. Options may repeat, and the last seed counts.
  for (int i = 4; usage_ok && i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--seed" && i + 1 < argc) {
      seed = parse_count(argv[++i]);
    } else if (option == "--sequential-ids") {
      sequential_ids = true;
    } else {
      usage_ok = false;
    }
  }
  if (!usage_ok) {
    std::cerr << kUsage;
    return 2;
  }
  const auto jots = parse_count(argv[2]);
  // A seed that did not parse is caught here together with N, since the loop merely stored
  // nullopt. The bound must be checked before N is cast to size_t below.
  if (!jots || !seed || *jots > mkvault::kMaxSyntheticJots) {
    std::cerr << kUsage << "N is at most " << mkvault::kMaxSyntheticJots
              << "; N and S are decimal integers\n";
    return 2;
  }
  auto written = mkvault::write_synthetic_vault(
      mkvault::SyntheticOptions{static_cast<std::size_t>(*jots), *seed, sequential_ids}, argv[3]);
  if (!written) {
    std::cerr << "mkvault: " << written.error() << "\n";
    return 1;
  }
  std::cout << mkvault::synthetic_summary_json(*written) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage << kHelp;
    return 0;
  }
  // Must come before the argc test: this form takes more arguments, and "--synthetic N" alone
  // would otherwise be read as a description path and a directory.
  if (argc >= 2 && std::string_view(argv[1]) == "--synthetic") return run_synthetic(argc, argv);
  if (argc != 3) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string source = argv[1];
  std::string text;
  bool ok = false;
  if (source == "-") {
    ok = read_all(std::cin, text);
  } else {
    // Binary mode keeps the bytes unchanged on platforms that translate line ends.
    std::ifstream file(source, std::ios::binary);
    ok = file && read_all(file, text);
  }
  if (!ok) {
    std::cerr << "mkvault: cannot read " << source << "\n";
    return 1;
  }
  auto description = mkvault::parse_description(text);
  if (!description) {
    std::cerr << "mkvault: " << description.error() << "\n";
    return 1;
  }
  auto written = mkvault::write_vault(*description, argv[2]);
  if (!written) {
    std::cerr << "mkvault: " << written.error() << "\n";
    return 1;
  }
  // Warnings go to standard error, so standard output holds just the JSON summary. They leave the
  // exit status at 0, while a failed read, parse or write gives 1 and bad usage 2.
  for (const auto& warning : written->warnings) {
    std::cerr << "mkvault: warning: " << warning << "; the model drops this fact\n";
  }
  std::cout << mkvault::summary_json(*written) << "\n";
  return 0;
}
