#pragma once
// The index's bridge to the SQLite layer: engine failures become VaultError::Index, and column
// values are read by their storage class, so a value of another class is an error rather than a
// silent conversion.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/sqlite/sqlite.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace vault::cartulor {

template <typename T>
std::expected<T, VaultError> from_sqlite(std::expected<T, platform::sqlite::Error> result) {
  if (!result) return std::unexpected(VaultError::from_sqlite_error(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

// One bound parameter: NULL, an integer or a text (copied by the engine).
using SqlParam = std::variant<std::nullptr_t, std::int64_t, std::string_view>;

// Binds the parameters as ?1, ?2, ... in order.
std::expected<void, VaultError> bind_params(platform::sqlite::Statement& statement,
                                            std::initializer_list<SqlParam> params);
// Prepares (once per connection) `sql`, binds `params` and runs it to completion.
std::expected<void, VaultError> run_statement(platform::sqlite::Connection& db,
                                              std::string_view sql,
                                              std::initializer_list<SqlParam> params);

// Index "column <name> holds <class>, not <wanted>", as the readers below report a value of
// another class.
VaultError wrong_class(std::string_view name, platform::sqlite::ColumnType found,
                       std::string_view wanted);

// Index "column <name> holds <class>, not text" (or "not an integer") when the class differs.
std::expected<std::string_view, VaultError> text_column(const platform::sqlite::Statement& row,
                                                        int index, std::string_view name);
std::expected<std::int64_t, VaultError> integer_column(const platform::sqlite::Statement& row,
                                                       int index, std::string_view name);
// As text_column, with NULL read as none.
std::expected<std::optional<std::string_view>, VaultError> optional_text_column(
    const platform::sqlite::Statement& row, int index, std::string_view name);

}  // namespace vault::cartulor
