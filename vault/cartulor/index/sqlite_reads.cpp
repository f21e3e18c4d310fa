/*
 * Carries values between the index code and SQLite statements: parameters are bound by the
 * alternative their variant holds, and columns are read only after their storage class has been
 * checked. run_statement joins preparing, binding and running for statements whose rows nobody
 * needs. The column readers expect a statement already stepped onto a row, and share wrong_class
 * for their refusals.
 */
#include "vault/cartulor/index/sqlite_reads.hpp"

#include "platform/expected/propagate.hpp"

namespace vault::cartulor {
namespace {

using platform::sqlite::ColumnType;

// Null leaves the switch and shares the final return, which also gives the function a result for a
// value outside the enumerators.
std::string_view class_name(ColumnType type) {
  switch (type) {
    case ColumnType::Integer:
      return "an integer";
    case ColumnType::Float:
      return "a float";
    case ColumnType::Text:
      return "text";
    case ColumnType::Blob:
      return "a blob";
    case ColumnType::Null:
      break;
  }
  return "null";
}

}  // namespace

// A NULL user_version, for example, reads "column user_version holds null, not an integer".
VaultError wrong_class(std::string_view name, ColumnType found, std::string_view wanted) {
  return VaultError::index("column " + std::string(name) + " holds " +
                           std::string(class_name(found)) + ", not " + std::string(wanted));
}

std::expected<void, VaultError> bind_params(platform::sqlite::Statement& statement,
                                            std::initializer_list<SqlParam> params) {
  // SQLite numbers parameters from 1, while result columns count from 0.
  int index = 1;
  for (const SqlParam& param : params) {
    std::expected<void, platform::sqlite::Error> bound;
    if (const auto* number = std::get_if<std::int64_t>(&param)) {
      bound = statement.bind(index, *number);
    } else if (const auto* text = std::get_if<std::string_view>(&param)) {
      bound = statement.bind(index, *text);
    } else {
      bound = statement.bind_null(index);
    }
    // The first failure ends the binding, with the earlier parameters already bound.
    if (!bound) return std::unexpected(VaultError::from_sqlite_error(bound.error()));
    ++index;
  }
  return {};
}

std::expected<void, VaultError> run_statement(platform::sqlite::Connection& db,
                                              std::string_view sql,
                                              std::initializer_list<SqlParam> params) {
  auto statement = KIV_TRY(from_sqlite(db.prepare(sql)));
  if (auto bound = bind_params(statement, params); !bound) return bound;
  return from_sqlite(statement.run());
}

std::expected<std::string_view, VaultError> text_column(const platform::sqlite::Statement& row,
                                                        int index, std::string_view name) {
  // The class is read before the value because SQLite may convert a column in place when asked for
  // another type, after which its reported type no longer tells what was stored.
  const ColumnType type = row.column_type(index);
  if (type != ColumnType::Text) return std::unexpected(wrong_class(name, type, "text"));
  // No copy is made here, so a caller that keeps the text beyond the row has to make its own.
  return row.column_text(index);
}

std::expected<std::int64_t, VaultError> integer_column(const platform::sqlite::Statement& row,
                                                       int index, std::string_view name) {
  const ColumnType type = row.column_type(index);
  if (type != ColumnType::Integer) return std::unexpected(wrong_class(name, type, "an integer"));
  return row.column_int64(index);
}

std::expected<std::optional<std::string_view>, VaultError> optional_text_column(
    const platform::sqlite::Statement& row, int index, std::string_view name) {
  // NULL has to be caught first, since text_column would refuse it as a wrong class.
  if (row.column_type(index) == ColumnType::Null) return std::optional<std::string_view>{};
  auto text = KIV_TRY(text_column(row, index, name));
  return std::optional<std::string_view>{text};
}

}  // namespace vault::cartulor
