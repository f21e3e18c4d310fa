/*
 * Pins the exact text of AppError messages, first for errors built directly and then for those
 * converted from a VaultError. Both tests run a table of errors against expected strings, so a
 * changed prefix or wording shows up as a mismatch.
 */
#include "src/errors/app_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace kiv {
namespace {

using vault::cartulor::VaultError;

// The text is a prefix for the kind, then the detail. conflict() and invalid_utf8() take no
// argument and have fixed details, the latter under the io prefix. The numbers 13 and 21 are the
// Linux values of EACCES and EISDIR.
TEST(AppError, DisplayTexts) {
  const struct {
    AppError error;
    const char* text;
  } cases[] = {
      {AppError::not_found("no kiv vault at /v (run `kiv init` first)"),
       "not found: no kiv vault at /v (run `kiv init` first)"},
      {AppError::make(AppError::Deleted, "x"), "deleted: x"},
      {AppError::make(AppError::ConstraintViolation, "x"), "constraint violation: x"},
      {AppError::make(AppError::Frozen, "x"), "frozen: x"},
      {AppError::make(AppError::StaleIndex, "x"), "stale index: x"},
      {AppError::conflict(), "conflict: concurrent writer, retries exhausted"},
      {AppError::unsupported("vault protocol 9"), "unsupported: vault protocol 9"},
      {AppError::make(AppError::Usage, "x"), "usage: x"},
      {AppError::substrate("config.toml: bad"), "substrate: config.toml: bad"},
      {AppError::io(vault::binstow::OsError::from_errno(EACCES)),
       "io: Permission denied (os error 13)"},
      {AppError::io(vault::binstow::OsError::from_errno(EISDIR)),
       "io: Is a directory (os error 21)"},
      {AppError::invalid_utf8(), "io: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.text);
}

// Only not-found and conflict keep a kind of their own here. The other four become substrate
// errors with the vault's wording kept behind the prefix, as in "substrate: malformed: bad
// stateref".
TEST(AppError, FromVaultError) {
  const struct {
    VaultError error;
    const char* text;
  } cases[] = {
      {VaultError::not_found("entry x"), "not found: entry x"},
      {VaultError::conflict(), "conflict: concurrent writer, retries exhausted"},
      {VaultError::ambiguous_prefix("0123abcd", {"0123abcd1", "0123abcd2"}),
       "substrate: ambiguous prefix 0123abcd: matches 0123abcd1 0123abcd2"},
      {VaultError::malformed("bad stateref"), "substrate: malformed: bad stateref"},
      {VaultError::index("database is locked"), "substrate: index error: database is locked"},
      {VaultError::integrity("blob x"), "substrate: integrity error: blob x"},
  };
  for (const auto& c : cases) EXPECT_EQ(AppError::from_vault_error(c.error).message(), c.text);
}

}  // namespace
}  // namespace kiv
