/*
 * Reads blobs from the object store under the hexadecimal text of their hash and reduces deposit
 * errors to the three blob kinds.
 */
#include "vault/hordel/blob_store.hpp"

#include "vault/binstow/read_deposit.hpp"
#include "vault/binstow/read_pinax.hpp"

namespace vault::hordel {

std::expected<std::string, BlobError> BlobStore::get(const Hash& hash) const {
  auto bytes = binstow::read_deposit(store_, hash.to_hex());
  if (!bytes) {
    switch (bytes.error().kind) {
      case binstow::DepositError::NotFound:
        return std::unexpected(BlobError::not_found());
      case binstow::DepositError::Integrity:
        return std::unexpected(BlobError::integrity());
      default:
        return std::unexpected(BlobError::from_store(std::move(bytes.error())));
    }
  }
  // The hash ties the bytes to the requested name: a deposit that reads without error but holds
  // another blob's bytes ends here as an integrity error. With verification off, this comparison
  // is skipped.
  if (verify_ && Hash::of(*bytes) != hash) return std::unexpected(BlobError::integrity());
  return std::move(*bytes);
}

std::expected<std::string, binstow::PinaxError> BlobStore::read_pinax(std::string_view name,
                                                                      std::size_t limit) const {
  return binstow::read_pinax(store_, name, limit);
}

}  // namespace vault::hordel
