/*
 * Wraps SQLite handles so that failures come back as Error values and destructors free the
 * resources. A connection compiles each SQL text once, keeps it in its cache and lends it out as a
 * Statement. The caller binds, steps and reads the current row; the Statement's destructor then
 * resets the cached entry. A Statement holds plain pointers, so it must end before its connection
 * does.
 */
#include "platform/sqlite/sqlite.hpp"

#include <sqlite3.h>

#include <climits>
#include <stdexcept>
#include <utility>

#include "platform/expected/propagate.hpp"

namespace platform::sqlite {
namespace {

// The text describes the connection's latest failure, so it must be read before another call on
// that connection replaces it. Without a handle, only the generic text for the code is available.
Error error_of(sqlite3* db, int code) {
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return Error{code, message ? message : sqlite3_errstr(code)};
}

std::expected<sqlite3*, Error> open_with(const char* path, int flags) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path, &db, flags, nullptr);
  if (code != SQLITE_OK) {
    Error failure = error_of(db, code);
    // A failed open usually still yields a handle that must be closed. The message is copied out
    // first because it lives inside that handle.
    sqlite3_close_v2(db);
    return std::unexpected(std::move(failure));
  }
  // From here on errors carry extended codes, whose low byte is the primary one:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
  sqlite3_extended_result_codes(db, 1);
  return db;
}

}  // namespace

CachedStatement::~CachedStatement() {
  sqlite3_finalize(statement_);
}

Statement::Statement(sqlite3* db, CachedStatement* cached) : db_(db), cached_(cached) {
  // A cached statement serves one use at a time; a nested use of the same text is a bug.
  if (cached_->in_use_) throw std::logic_error("sqlite: statement already in use");
  cached_->in_use_ = true;
}

// The emptied source skips its cleanup; otherwise it would reset the statement and mark it free
// while this object still uses it.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), cached_(std::exchange(other.cached_, nullptr)) {}

Statement::~Statement() {
  if (!cached_) return;
  sqlite3_reset(cached_->statement_);
  // A reset keeps the bindings, so they are cleared separately; this also drops pointers left by
  // bind_borrowed.
  sqlite3_clear_bindings(cached_->statement_);
  cached_->in_use_ = false;
}

Error Statement::error(int code) const {
  return error_of(db_, code);
}

std::expected<void, Error> Statement::bind(int index, std::int64_t value) {
  const int code = sqlite3_bind_int64(cached_->statement_, index, value);
  if (code != SQLITE_OK) return std::unexpected(error(code));
  return {};
}

namespace {

std::expected<void, Error> bind_text(sqlite3* db, sqlite3_stmt* statement, int index,
                                     std::string_view text, sqlite3_destructor_type lifetime) {
  // SQLite takes the length as an int. A size of 2147483648 would turn negative in the cast, and
  // SQLite would then read up to a NUL.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    return std::unexpected(Error{SQLITE_TOOBIG, "string or blob too big"});
  }
  const int code =
      sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), lifetime);
  if (code != SQLITE_OK) return std::unexpected(error_of(db, code));
  return {};
}

}  // namespace

std::expected<void, Error> Statement::bind(int index, std::string_view text) {
  return bind_text(db_, cached_->statement_, index, text, SQLITE_TRANSIENT);
}

std::expected<void, Error> Statement::bind_borrowed(int index, std::string_view text) {
  return bind_text(db_, cached_->statement_, index, text, SQLITE_STATIC);
}

std::expected<void, Error> Statement::bind_null(int index) {
  const int code = sqlite3_bind_null(cached_->statement_, index);
  if (code != SQLITE_OK) return std::unexpected(error(code));
  return {};
}

std::expected<bool, Error> Statement::step() {
  const int code = sqlite3_step(cached_->statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return std::unexpected(error(code));
}

std::expected<void, Error> Statement::run() {
  for (;;) {
    auto row = KIV_TRY(step());
    if (!row) return {};
  }
}

int Statement::column_count() const {
  return sqlite3_column_count(cached_->statement_);
}

ColumnType Statement::column_type(int index) const {
  switch (sqlite3_column_type(cached_->statement_, index)) {
    case SQLITE_INTEGER:
      return ColumnType::Integer;
    case SQLITE_FLOAT:
      return ColumnType::Float;
    case SQLITE_TEXT:
      return ColumnType::Text;
    case SQLITE_BLOB:
      return ColumnType::Blob;
    default:
      return ColumnType::Null;
  }
}

bool Statement::column_is_null(int index) const {
  return sqlite3_column_type(cached_->statement_, index) == SQLITE_NULL;
}

std::int64_t Statement::column_int64(int index) const {
  return sqlite3_column_int64(cached_->statement_, index);
}

std::string_view Statement::column_text(int index) const {
  const auto* text = sqlite3_column_text(cached_->statement_, index);
  if (!text) return {};
  // Asked after the text, since fetching the text may convert the value and change its byte count.
  // Using this length also keeps embedded NULs.
  const int size = sqlite3_column_bytes(cached_->statement_, index);
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

std::optional<std::string> Statement::column_optional_text(int index) const {
  if (column_is_null(index)) return std::nullopt;
  return std::string(column_text(index));
}

// Move assignment replaces db_ before statements_, so the old handle is closed while its
// statements still exist. sqlite3_close_v2 permits this and defers the real close until the last
// one is finalized.
void Connection::Close::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

Connection::Connection(sqlite3* db) : db_(db) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

std::expected<Connection, Error> Connection::open(const std::string& path) {
  // Debian's SQLite reads names that start with "file:" as URIs even without SQLITE_OPEN_URI
  // (it is built with SQLITE_USE_URI). A vault folder named like "file:x?mode=memory" must not
  // redirect the database, so such a relative name is anchored to the current directory.
  const std::string plain = path.starts_with("file:") ? "./" + path : path;
  // SQLITE_OPEN_NOMUTEX leaves out the connection's own lock, so two threads must not use one
  // connection at the same time.
  auto db = KIV_TRY(
      open_with(plain.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX));
  return Connection(db);
}

std::expected<Connection, Error> Connection::open_in_memory() {
  auto db = KIV_TRY(
      open_with(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX));
  return Connection(db);
}

Error Connection::error(int code) const {
  return error_of(db_.get(), code);
}

std::expected<void, Error> Connection::set_busy_timeout(int milliseconds) {
  const int code = sqlite3_busy_timeout(db_.get(), milliseconds);
  if (code != SQLITE_OK) return std::unexpected(error(code));
  return {};
}

// Stops at the first failing statement; earlier ones keep their effect unless an enclosing
// transaction is rolled back. Rows are discarded, as no callback is given.
std::expected<void, Error> Connection::execute(const std::string& batch) {
  char* message = nullptr;
  const int code = sqlite3_exec(db_.get(), batch.c_str(), nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    Error failure{code, message ? message : sqlite3_errstr(code)};
    sqlite3_free(message);
    return std::unexpected(std::move(failure));
  }
  return {};
}

std::expected<Statement, Error> Connection::prepare(std::string_view sql) {
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    if (sql.size() > static_cast<std::size_t>(INT_MAX)) {
      return std::unexpected(Error{SQLITE_TOOBIG, "string or blob too big"});
    }
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (code != SQLITE_OK) {
      sqlite3_finalize(raw);
      return std::unexpected(error(code));
    }
    // Text holding only spaces or comments compiles successfully but yields no statement.
    if (!raw) return std::unexpected(Error{SQLITE_MISUSE, "empty statement"});
    found = statements_.emplace(std::string(sql), std::make_unique<CachedStatement>(raw)).first;
  }
  return Statement(db_.get(), found->second.get());
}

std::int64_t Connection::changes() const {
  return sqlite3_changes64(db_.get());
}

// Autocommit is off from BEGIN, or from an outermost SAVEPOINT, until the transaction ends, also
// when the engine rolls back by itself.
bool Connection::in_transaction() const {
  return sqlite3_get_autocommit(db_.get()) == 0;
}

}  // namespace platform::sqlite
