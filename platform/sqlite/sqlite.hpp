#pragma once
// RAII over the SQLite C API: a connection, its cache of prepared statements, and a scoped use of
// one statement that binds parameters, steps through rows and resets itself when done.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

struct Error {
  int code = 0;
  std::string message;  // the engine's own message
};

class Connection;

// The storage class of a column value in the current row.
enum class ColumnType : std::uint8_t { Integer, Float, Text, Blob, Null };

// One cached prepared statement, owned by its connection.
class CachedStatement {
 public:
  explicit CachedStatement(sqlite3_stmt* statement) : statement_(statement) {}
  CachedStatement(const CachedStatement&) = delete;
  CachedStatement& operator=(const CachedStatement&) = delete;
  ~CachedStatement();

 private:
  friend class Statement;
  sqlite3_stmt* statement_;
  bool in_use_ = false;
};

// A statement in use: bind, step, read columns. Resets the statement and clears its bindings when
// it goes out of scope, so the next use starts clean.
class Statement {
 public:
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  // Parameters are numbered from 1, as in "?1".
  std::expected<void, Error> bind(int index, std::int64_t value);
  std::expected<void, Error> bind(int index, std::string_view text);
  // Without a copy: the bytes must stay in place until this use of the statement ends.
  std::expected<void, Error> bind_borrowed(int index, std::string_view text);
  std::expected<void, Error> bind_null(int index);

  // True when a row is ready, false when the statement has finished.
  std::expected<bool, Error> step();
  // Runs to completion, for statements that return no rows.
  std::expected<void, Error> run();

  int column_count() const;
  ColumnType column_type(int index) const;
  bool column_is_null(int index) const;
  std::int64_t column_int64(int index) const;
  // The text of a column of the current row (empty for NULL); valid until the next step.
  std::string_view column_text(int index) const;
  std::optional<std::string> column_optional_text(int index) const;

 private:
  friend class Connection;
  Statement(sqlite3* db, CachedStatement* cached);
  Error error(int code) const;

  sqlite3* db_;
  CachedStatement* cached_;
};

class Connection {
 public:
  // Opens read-write, creating the file when missing. File names are plain paths, never URIs, so a
  // folder named like "file:x?mode=memory" cannot redirect the database.
  static std::expected<Connection, Error> open(const std::string& path);
  static std::expected<Connection, Error> open_in_memory();

  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  ~Connection();

  std::expected<void, Error> set_busy_timeout(int milliseconds);
  // Runs a batch of statements separated by semicolons.
  std::expected<void, Error> execute(const std::string& batch);
  // The statement for `sql`, prepared on first use and kept for the connection's lifetime.
  std::expected<Statement, Error> prepare(std::string_view sql);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const;
  bool in_transaction() const;

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  explicit Connection(sqlite3* db);
  Error error(int code) const;

  // Declared before the cache: members are destroyed in reverse, so the statements are finalized
  // before the connection closes.
  std::unique_ptr<sqlite3, Close> db_;
  // Looked up by the text as given, without copying it into a key first.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::unique_ptr<CachedStatement>, TextHash, std::equal_to<>>
      statements_;
};

}  // namespace platform::sqlite
