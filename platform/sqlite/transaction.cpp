/*
 * Runs transactions and savepoints as scope guards over a connection. A successful begin returns a
 * guard; commit or release clears its connection pointer only on success, so the destructor undoes
 * whatever is still open. The guard keeps a plain pointer, so the Connection object must stay in
 * place and outlive it.
 */
#include "platform/sqlite/transaction.hpp"

#include <stdexcept>
#include <utility>

#include "platform/expected/propagate.hpp"

namespace platform::sqlite {
namespace {

std::expected<void, Error> run_sql(Connection& db, std::string_view sql) {
  auto statement = KIV_TRY(db.prepare(sql));
  return statement.run();
}

// Checks a name that is pasted into SQL, since an identifier cannot be a bound parameter: "step_1"
// passes, "1step" and "a-b" do not.
bool is_identifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::expected<Transaction, Error> Transaction::begin_immediate(Connection& db) {
  KIV_TRY_VOID(run_sql(db, "BEGIN IMMEDIATE"));
  return Transaction(&db);
}

std::expected<Transaction, Error> Transaction::begin_deferred(Connection& db) {
  KIV_TRY_VOID(run_sql(db, "BEGIN"));
  return Transaction(&db);
}

Transaction::Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Transaction::~Transaction() {
  // The engine may already have rolled back by itself (after a full disk, for instance).
  if (db_ && db_->in_transaction()) (void)run_sql(*db_, "ROLLBACK");
}

std::expected<void, Error> Transaction::commit() {
  if (!db_) throw std::logic_error("sqlite: transaction already ended");
  auto committed = run_sql(*db_, "COMMIT");
  // A failed COMMIT leaves the transaction open; the destructor rolls it back.
  if (committed) db_ = nullptr;
  return committed;
}

std::expected<Savepoint, Error> Savepoint::begin(Connection& db, std::string_view name) {
  if (!is_identifier(name)) throw std::logic_error("sqlite: bad savepoint name");
  std::string own(name);
  KIV_TRY_VOID(run_sql(db, "SAVEPOINT " + own));
  return Savepoint(&db, std::move(own));
}

Savepoint::Savepoint(Savepoint&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), name_(std::move(other.name_)) {}

Savepoint::~Savepoint() {
  // Once the whole transaction has ended, its savepoints are gone too, and there is nothing left
  // to undo.
  if (!db_ || !db_->in_transaction()) return;
  // ROLLBACK TO keeps the savepoint on the stack; RELEASE then removes it.
  if (run_sql(*db_, "ROLLBACK TO " + name_)) (void)run_sql(*db_, "RELEASE " + name_);
}

// Releasing a savepoint that itself started the transaction commits it, so this can fail as a
// COMMIT does; db_ then stays set for the destructor.
std::expected<void, Error> Savepoint::release() {
  if (!db_) throw std::logic_error("sqlite: savepoint already ended");
  auto released = run_sql(*db_, "RELEASE " + name_);
  if (released) db_ = nullptr;
  return released;
}

}  // namespace platform::sqlite
