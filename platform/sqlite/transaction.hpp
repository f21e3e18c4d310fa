#pragma once
// Scoped transactions and savepoints: whatever is not committed or released is rolled back when
// the scope ends, on every error path alike.

#include <expected>
#include <string>
#include <string_view>

#include "platform/sqlite/sqlite.hpp"

namespace platform::sqlite {

class Transaction {
 public:
  // BEGIN IMMEDIATE: takes the write lock now (waiting up to the busy timeout), so that what is
  // read inside the transaction stays true until it commits.
  static std::expected<Transaction, Error> begin_immediate(Connection& db);
  // BEGIN: the lock is taken on first use, for connections no other process shares.
  static std::expected<Transaction, Error> begin_deferred(Connection& db);

  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  std::expected<void, Error> commit();

 private:
  explicit Transaction(Connection* db) : db_(db) {}
  Connection* db_;  // null once committed or moved from
};

// A named savepoint, nested inside whatever transaction is open (or starting one). Dropping it
// unreleased undoes everything done since it began and leaves the enclosing transaction open.
class Savepoint {
 public:
  // `name` is an SQL identifier chosen by the caller's code, never data: letters, digits and "_".
  static std::expected<Savepoint, Error> begin(Connection& db, std::string_view name);

  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  Savepoint(Savepoint&& other) noexcept;
  Savepoint& operator=(Savepoint&&) = delete;
  ~Savepoint();

  std::expected<void, Error> release();

 private:
  Savepoint(Connection* db, std::string name) : db_(db), name_(std::move(name)) {}
  Connection* db_;  // null once released or moved from
  std::string name_;
};

}  // namespace platform::sqlite
