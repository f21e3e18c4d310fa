#pragma once
// Writing one fact into the index: its row in facts, its entry, and the side table its kind
// feeds (MIME type, file-system metadata, paths, content blob).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/fact/fact.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

// The facts of one state on their way into the index, `state_ns` being the state's
// created_at_ns. Opens no transaction: the caller groups the facts of one state. The side tables
// are written as each fact comes, since their rows depend on the order of the facts; the facts
// rows, which nothing here reads back, are gathered and written by multi-row INSERTs, because
// each statement's own work (and, on an AUTOINCREMENT table, reading and rewriting its counter)
// costs more than the row itself. Rows get their seq in the order the facts were added; the last
// few wait for flush().
class FactIndexer {
 public:
  FactIndexer(platform::sqlite::Connection& db, std::int64_t state_ns);

  std::expected<void, VaultError> add(const Fact& fact);
  // Writes the gathered facts rows; call it before anything reads the facts table.
  std::expected<void, VaultError> flush();

 private:
  struct Row {
    std::string entry;
    std::string kind;
    std::string body;
  };

  platform::sqlite::Connection* db_;
  std::int64_t state_ns_;
  // The entry of the fact added last: its row in entries is there, and the facts of one entry
  // tend to come together, so its INSERT OR IGNORE, which could only be ignored, is left out.
  std::optional<EntryId> last_entry_;
  std::vector<Row> rows_;
};

// One fact on its own, written at once.
std::expected<void, VaultError> index_fact(platform::sqlite::Connection& db, const Fact& fact,
                                           std::int64_t state_ns);

}  // namespace vault::cartulor
