/*
 * Words a failed blob read: a store failure keeps the store's own message, the other kinds have
 * fixed texts.
 */
#include "vault/hordel/blob_error.hpp"

namespace vault::hordel {

std::string BlobError::message() const {
  switch (kind) {
    case Store:
      return store.message();
    case NotFound:
      return "not found";
    case Integrity:
      return "integrity error: stored bytes do not match expected hash";
  }
  return "blob error";
}

}  // namespace vault::hordel
