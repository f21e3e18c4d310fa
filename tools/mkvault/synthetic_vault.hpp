#pragma once
// A large, realistic vault made up from a seed, for benchmarks: jots with parsed indexes, tags,
// categories, references, todos, bookmarks and attachments, spread over about one state per
// hundred jots (the format is documented in README.md beside this file).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>

namespace mkvault {

struct SyntheticOptions {
  std::size_t jots = 0;
  std::uint64_t seed = 1;
  // Entry ids 00000001-0000-7000-8000-000000000000, 00000002-..., numbered in the order the
  // entries are made: ids that differ only in their first bytes, as a stress for hashing them.
  bool sequential_ids = false;
  // Entry ids 01890a5d-ac96-7000-8000-000000000001, ...: ids that differ only in their last
  // bytes (when sequential_ids is not set).
  bool shared_head_ids = false;
};

// Jots are never more than this: the generator keeps every jot's id in memory.
inline constexpr std::size_t kMaxSyntheticJots = 10'000'000;

// What was written: enough for a caller to check what it reads back.
struct SyntheticSummary {
  std::string head;  // the head state's hash
  std::size_t states = 0;
  std::size_t facts = 0;  // fact listings over all states, each fact blob listed once
  std::size_t content_blobs = 0;
  std::map<std::string, std::size_t> facts_by_kind;
  std::map<std::string, std::size_t> entries_by_kind;  // entries with at least one such fact
};

// The same options always give the same bytes, so the same hashes. Writes into `vault_dir`'s
// cella/ like write_vault, replacing the head pinax.
std::expected<SyntheticSummary, std::string> write_synthetic_vault(
    const SyntheticOptions& options, const std::filesystem::path& vault_dir);

// {"head":...,"states":N,"facts":N,"content_blobs":N,"facts_by_kind":{...},
// "entries_by_kind":{...}} in compact JSON.
std::string synthetic_summary_json(const SyntheticSummary& summary);

}  // namespace mkvault
