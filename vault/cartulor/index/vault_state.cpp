/*
 * Reads and replaces the one row that records how far the index has come. Both statements fix the
 * id at 1, so a write takes the place of the row that read_vault_state finds.
 */
#include "vault/cartulor/index/vault_state.hpp"

#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/index/sqlite_reads.hpp"

namespace vault::cartulor {

std::expected<std::optional<VaultStateRow>, VaultError> read_vault_state(
    platform::sqlite::Connection& db) {
  auto statement = KIV_TRY(
      from_sqlite(db.prepare("SELECT head_hash, fact_count FROM vault_state WHERE id = 1")));
  auto row = KIV_TRY(from_sqlite(statement.step()));
  if (!row) return std::optional<VaultStateRow>{};
  auto head = KIV_TRY(text_column(statement, 0, "vault_state.head_hash"));
  auto count = KIV_TRY(integer_column(statement, 1, "vault_state.fact_count"));
  // The head is copied because the statement it was read from ends with this function.
  return std::optional<VaultStateRow>{VaultStateRow{std::string(head), count}};
}

std::expected<void, VaultError> write_vault_state(platform::sqlite::Connection& db,
                                                  std::string_view head_hash,
                                                  std::int64_t head_updated_at_ns,
                                                  std::int64_t fact_count) {
  // REPLACE removes the old row before inserting, so every column has to be given;
  // head_updated_at_ns is stored but not read back above.
  return run_statement(
      db,
      "INSERT OR REPLACE INTO vault_state (id, head_hash, head_updated_at_ns, fact_count)\n"
      "         VALUES (1, ?1, ?2, ?3)",
      {head_hash, head_updated_at_ns, fact_count});
}

}  // namespace vault::cartulor
