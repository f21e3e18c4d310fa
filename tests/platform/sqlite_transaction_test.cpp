/*
 * Checks that transactions and savepoints undo their work unless told to keep it, and that columns
 * report their storage class. The fixture gives each test a fresh in-memory database with one
 * empty table, and row counts then show which inserts survived. Guards live in inner scopes,
 * because leaving the scope is what triggers the rollback.
 */
#include "platform/sqlite/transaction.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using platform::sqlite::ColumnType;
using platform::sqlite::Connection;
using platform::sqlite::Savepoint;
using platform::sqlite::Transaction;

class SqliteTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Connection::open_in_memory();
    ASSERT_TRUE(opened);
    db_.emplace(std::move(*opened));
    ASSERT_TRUE(db().execute("CREATE TABLE t (x);"));
  }
  Connection& db() { return *db_; }
  std::int64_t count() {
    auto statement = db().prepare("SELECT count(*) FROM t");
    // An aggregate without grouping gives one row even for an empty table, so a missing row here
    // means failure.
    EXPECT_TRUE(statement && statement->step().value_or(false));
    return statement->column_int64(0);
  }
  void insert() { ASSERT_TRUE(db().execute("INSERT INTO t VALUES (1);")); }

 private:
  // Optional because the fixture is constructed before SetUp opens the connection.
  std::optional<Connection> db_;
};

TEST_F(SqliteTransactionTest, UncommittedWorkIsRolledBack) {
  {
    auto transaction = Transaction::begin_immediate(db());
    ASSERT_TRUE(transaction);
    EXPECT_TRUE(db().in_transaction());
    // No commit follows, so the guard's destructor has to roll this row back.
    insert();
  }
  EXPECT_FALSE(db().in_transaction());
  EXPECT_EQ(count(), 0);
  {
    auto transaction = Transaction::begin_deferred(db());
    ASSERT_TRUE(transaction);
    insert();
    ASSERT_TRUE(transaction->commit());
    // A finished transaction cannot be committed again; that is a caller's mistake and throws.
    EXPECT_THROW((void)transaction->commit(), std::logic_error);
  }
  EXPECT_EQ(count(), 1);
  // A second BEGIN inside an open transaction is the engine's error, not a fault.
  auto outer = Transaction::begin_immediate(db());
  // The outer guard stays open to the end of the test, which is what makes the next BEGIN fail.
  ASSERT_TRUE(outer);
  auto inner = Transaction::begin_immediate(db());
  ASSERT_FALSE(inner);
  EXPECT_EQ(inner.error().message, "cannot start a transaction within a transaction");
}

TEST_F(SqliteTransactionTest, SavepointUndoesOnlyItsOwnWork) {
  auto transaction = Transaction::begin_immediate(db());
  ASSERT_TRUE(transaction);
  insert();
  {
    auto kept = Savepoint::begin(db(), "kept");
    ASSERT_TRUE(kept);
    insert();
    ASSERT_TRUE(kept->release());
  }
  {
    auto dropped = Savepoint::begin(db(), "dropped");
    ASSERT_TRUE(dropped);
    insert();
    insert();
  }
  EXPECT_TRUE(db().in_transaction());
  // One row from the transaction itself and one from the released savepoint; the two inserted
  // under the dropped one are gone.
  EXPECT_EQ(count(), 2);
  ASSERT_TRUE(transaction->commit());
  EXPECT_EQ(count(), 2);

  // Outside a transaction a savepoint is one of its own.
  {
    auto alone = Savepoint::begin(db(), "alone");
    ASSERT_TRUE(alone);
    // Never released, so the end of the scope must both undo the row and close the transaction
    // that the savepoint opened.
    insert();
  }
  EXPECT_FALSE(db().in_transaction());
  EXPECT_EQ(count(), 2);
  // The name is refused with a throw, unlike engine errors, which come back as results.
  EXPECT_THROW((void)Savepoint::begin(db(), "x; DROP TABLE t"), std::logic_error);
}

TEST_F(SqliteTransactionTest, ColumnStorageClasses) {
  auto statement = db().prepare("SELECT 1, 1.5, 'a', x'00', NULL");
  ASSERT_TRUE(statement);
  ASSERT_TRUE(statement->step().value_or(false));
  ASSERT_EQ(statement->column_count(), 5);
  // Listed in the order of the selected literals, since the loop pairs them by column index.
  const ColumnType expected[] = {ColumnType::Integer, ColumnType::Float, ColumnType::Text,
                                 ColumnType::Blob, ColumnType::Null};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(statement->column_type(i), expected[i]) << i;
}

}  // namespace
