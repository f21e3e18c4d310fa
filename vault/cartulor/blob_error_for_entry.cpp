/*
 * Sorts a failed blob read into vault errors: a missing or mismatched blob is an integrity
 * failure, while a store failure leaves the switch and becomes a substrate error with the blob
 * error's own message.
 */
#include "vault/cartulor/blob_error_for_entry.hpp"

#include <string>

namespace vault::cartulor {

VaultError blob_error_for_entry(std::string_view hash_text, const EntryId& entry,
                                const hordel::BlobError& error) {
  switch (error.kind) {
    case hordel::BlobError::NotFound:
      return VaultError::integrity("blob " + std::string(hash_text) + " referenced by entry " +
                                   entry.to_text() + " is missing from the cella");
    case hordel::BlobError::Integrity:
      return VaultError::integrity("blob " + std::string(hash_text));
    case hordel::BlobError::Store:
      break;
  }
  return VaultError::substrate(error.message());
}

}  // namespace vault::cartulor
