#pragma once
// The one error type of the fact vault. Its message is what the user finally sees, each lower
// layer's text nested after this layer's prefix.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/sqlite/sqlite.hpp"
#include "vault/binstow/os_error.hpp"

namespace vault::cartulor {

struct VaultError {
  enum class Kind : std::uint8_t {
    NotFound,
    AmbiguousPrefix,
    Conflict,
    Malformed,
    Integrity,
    Substrate,
    Index,
    Io,
  };
  using enum Kind;

  Kind kind = NotFound;
  std::string text;                  // the detail; for AmbiguousPrefix the prefix
  std::vector<std::string> matches;  // AmbiguousPrefix only: full 64-digit hashes, in order
  binstow::OsError os;               // Io only

  static VaultError not_found(std::string text) { return {NotFound, std::move(text), {}, {}}; }
  static VaultError ambiguous_prefix(std::string prefix, std::vector<std::string> matches) {
    return {AmbiguousPrefix, std::move(prefix), std::move(matches), {}};
  }
  static VaultError conflict() { return {Conflict, {}, {}, {}}; }
  static VaultError malformed(std::string text) { return {Malformed, std::move(text), {}, {}}; }
  static VaultError integrity(std::string text) { return {Integrity, std::move(text), {}, {}}; }
  static VaultError substrate(std::string text) { return {Substrate, std::move(text), {}, {}}; }
  static VaultError index(std::string text) { return {Index, std::move(text), {}, {}}; }
  static VaultError io(binstow::OsError error) { return {Io, {}, {}, std::move(error)}; }
  // Any failure of the SQLite layer, carrying the engine's own message.
  static VaultError from_sqlite_error(const platform::sqlite::Error& error) {
    return index(error.message);
  }

  std::string message() const;
  bool operator==(const VaultError&) const = default;
};

}  // namespace vault::cartulor
