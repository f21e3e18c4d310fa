#pragma once
// The single vault_state row: which state the index was last brought to, and how many fact
// references the applied states listed.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

struct VaultStateRow {
  std::string head_hash;  // 64-digit text of the last applied state
  std::int64_t fact_count = 0;

  bool operator==(const VaultStateRow&) const = default;
};

// None when the row does not exist (a new or just rebuilt index).
std::expected<std::optional<VaultStateRow>, VaultError> read_vault_state(
    platform::sqlite::Connection& db);

std::expected<void, VaultError> write_vault_state(platform::sqlite::Connection& db,
                                                  std::string_view head_hash,
                                                  std::int64_t head_updated_at_ns,
                                                  std::int64_t fact_count);

}  // namespace vault::cartulor
