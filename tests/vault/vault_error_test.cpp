/*
 * Pins the exact text of vault errors and the way a failed blob read is turned into one. Both
 * tests walk a table whose rows pair a ready-made error with the message it must give. The wording
 * matters beyond this place, because the open and read tests tell failures apart by message.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "vault/binstow/os_error.hpp"
#include "vault/cartulor/blob_error_for_entry.hpp"
#include "vault/cartulor/vault_error.hpp"

namespace {

using vault::cartulor::VaultError;

const std::string kHash = "3d8e31a1c557d23d6d4e7eb0d6d73df5bbb702d6fc79b78dd8e81e563e28caea";

// Each match is written after a space, so an empty match list ends at "matches" with nothing
// trailing. The SQLite code 5 does not show in the text, and an I/O error is the bare system
// message without a prefix.
TEST(VaultError, DisplayTexts) {
  const struct {
    VaultError error;
    std::string message;
  } cases[] = {
      {VaultError::not_found("head pinax (not a vault?)"), "not found: head pinax (not a vault?)"},
      {VaultError::ambiguous_prefix("0123abcd", {kHash, std::string(64, '0')}),
       "ambiguous prefix 0123abcd: matches " + kHash + " " + std::string(64, '0')},
      {VaultError::ambiguous_prefix("0123abcd", {}), "ambiguous prefix 0123abcd: matches"},
      {VaultError::conflict(), "head moved concurrently (conflict)"},
      {VaultError::malformed("fact blob is not an object"),
       "malformed: fact blob is not an object"},
      {VaultError::integrity("state " + kHash), "integrity error: state " + kHash},
      {VaultError::substrate("malformed meta file in cella"),
       "substrate error: malformed meta file in cella"},
      {VaultError::index("database is locked"), "index error: database is locked"},
      {VaultError::from_sqlite_error({5, "database is locked"}), "index error: database is locked"},
      {VaultError::io(vault::binstow::OsError::from_errno(EACCES)), "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.error.message(), c.message);
  }
}

// An entry refers to the hash, so a blob that is not found means the vault contradicts itself; a
// plain "not found" would hide that. Failures of the store itself stay Substrate errors.
TEST(BlobErrorForEntry, MissingContentIsAnIntegrityFailure) {
  const auto entry = vault::cartulor::parse_entry_id("01890a5d-ac96-774b-bcce-b302099a8057");
  // ASSERT, because the loop below dereferences entry.
  ASSERT_TRUE(entry);
  using vault::hordel::BlobError;
  const struct {
    BlobError error;
    VaultError::Kind kind;
    std::string message;
  } cases[] = {
      {BlobError::not_found(), VaultError::Integrity,
       "integrity error: blob " + kHash +
           " referenced by entry 01890a5d-ac96-774b-bcce-b302099a8057 is missing from the cella"},
      {BlobError::integrity(), VaultError::Integrity, "integrity error: blob " + kHash},
      {BlobError::from_store(vault::binstow::DepositError::malformed_meta()), VaultError::Substrate,
       "substrate error: malformed meta file in cella"},
      {BlobError::from_store(vault::binstow::DepositError::io({0, "not a regular file"})),
       VaultError::Substrate, "substrate error: not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const VaultError error = vault::cartulor::blob_error_for_entry(kHash, *entry, c.error);
    // Kind and text are checked apart, so a right message under a wrong kind still fails.
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.message(), c.message);
  }
}

}  // namespace
