#pragma once
// The failures of reading one blob by its hash.

#include <cstdint>
#include <string>
#include <utility>

#include "vault/binstow/deposit_error.hpp"

namespace vault::hordel {

struct BlobError {
  enum class Kind : std::uint8_t { Store, NotFound, Integrity };
  using enum Kind;

  Kind kind = NotFound;
  // Set for Store: a deposit failure that is neither "not found" nor an integrity failure.
  binstow::DepositError store;

  static BlobError from_store(binstow::DepositError error) { return {Store, std::move(error)}; }
  static BlobError not_found() { return {NotFound, {}}; }
  static BlobError integrity() { return {Integrity, {}}; }

  std::string message() const;
  bool operator==(const BlobError&) const = default;
};

}  // namespace vault::hordel
