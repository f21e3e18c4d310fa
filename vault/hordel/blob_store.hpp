#pragma once
// The content-addressed layer over the object store: a blob is the deposit named by the BLAKE3
// digest of its bytes, and every read checks the bytes against that name.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "vault/binstow/object_store.hpp"
#include "vault/binstow/pinax_error.hpp"
#include "vault/hordel/blob_error.hpp"
#include "vault/hordel/hash.hpp"

namespace vault::hordel {

class BlobStore {
 public:
  BlobStore(binstow::ObjectStore store, bool verify) : store_(std::move(store)), verify_(verify) {}

  // The blob's bytes after three checks: the length and SHA-256 of its meta file, then (with
  // verification on) BLAKE3 against `hash`.
  std::expected<std::string, BlobError> get(const Hash& hash) const;

  // Passes straight through to the object store's read_pinax.
  std::expected<std::string, binstow::PinaxError> read_pinax(std::string_view name,
                                                             std::size_t limit) const;

  const binstow::ObjectStore& objects() const { return store_; }

 private:
  binstow::ObjectStore store_;
  bool verify_;
};

}  // namespace vault::hordel
