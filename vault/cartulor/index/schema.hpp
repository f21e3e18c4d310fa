#pragma once
// The index schema at user_version 2, and the batch that drops it. The texts are fixed: other
// programs open the same index.db and must find exactly these tables.

#include <cstdint>
#include <expected>
#include <string_view>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

inline constexpr std::int64_t kIndexSchemaVersion = 2;

extern const std::string_view kSchemaBatch;
extern const std::string_view kDropBatch;

// Runs the schema batch (a no-op on an existing schema), then sets user_version to 2 unless it
// already is: an index that is current needs no write, so it can be read from a read-only medium.
std::expected<void, VaultError> create_schema(platform::sqlite::Connection& db);
std::expected<void, VaultError> drop_schema(platform::sqlite::Connection& db);
// PRAGMA user_version; 0 for a new, empty database.
std::expected<std::int64_t, VaultError> schema_version(platform::sqlite::Connection& db);

}  // namespace vault::cartulor
