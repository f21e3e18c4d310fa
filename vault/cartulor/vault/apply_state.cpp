/*
 * Adds the facts of one state to the index through a single FactIndexer, then records the state's
 * hash, time and running fact count. All of it happens between the begin and the release of one
 * savepoint, and each error returns before the release, so the facts and the row stand or fall
 * together.
 */
#include "vault/cartulor/vault/apply_state.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "platform/sqlite/transaction.hpp"
#include "vault/cartulor/fact/parse_fact_blob.hpp"
#include "vault/cartulor/index/index_fact.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"
#include "vault/cartulor/index/vault_state.hpp"
#include "vault/cartulor/vault/load_blobs.hpp"

namespace vault::cartulor {

std::expected<void, VaultError> apply_state(const Vault& vault, platform::sqlite::Connection& index,
                                            const hordel::Hash& hash, const State& state) {
  auto savepoint = KIV_TRY(from_sqlite(platform::sqlite::Savepoint::begin(index, "apply_state")));
  FactIndexer indexer(index, state.created_at_ns);
  for (const hordel::Hash& fact_hash : state.added_facts) {
    auto bytes = KIV_TRY(load_fact(vault, fact_hash));
    auto fact = parse_fact_blob(bytes);
    if (!fact) continue;
    if (auto indexed = indexer.add(*fact); !indexed) return indexed;
  }
  // Has to succeed before the row is written, since catch_up_index takes the recorded hash as
  // proof that the state's facts are in.
  if (auto flushed = indexer.flush(); !flushed) return flushed;
  auto recorded = KIV_TRY(read_vault_state(index));
  const std::int64_t before = recorded ? recorded->fact_count : 0;
  // A count near the top of the range can only come from a damaged row; saturate, never wrap.
  const auto listed = static_cast<std::int64_t>(state.added_facts.size());
  // Compares by subtraction because the sum itself could overflow: with before at the maximum less
  // 2, two facts reach the maximum exactly and three saturate.
  const std::int64_t count = before > std::numeric_limits<std::int64_t>::max() - listed
                                 ? std::numeric_limits<std::int64_t>::max()
                                 : before + listed;
  if (auto written = write_vault_state(index, hash.to_hex(), state.created_at_ns, count);
      !written) {
    return written;
  }
  return from_sqlite(savepoint.release());
}

}  // namespace vault::cartulor
