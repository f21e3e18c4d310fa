/*
 * Fetches blobs by hash from the vault's store and turns store failures into vault errors. Both
 * loaders go through one helper, which takes the word that names the blob's role in the error
 * text; the state loader then parses the bytes, while the fact loader returns them as they are.
 */
#include "vault/cartulor/vault/load_blobs.hpp"

#include <string_view>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/fact/parse_state_blob.hpp"

namespace vault::cartulor {
namespace {

std::expected<std::string, VaultError> load_blob(const Vault& vault, const hordel::Hash& hash,
                                                 std::string_view what) {
  auto bytes = vault.blobs().get(hash);
  if (bytes) return std::move(*bytes);
  switch (bytes.error().kind) {
    case hordel::BlobError::NotFound:
      return std::unexpected(VaultError::not_found(std::string(what) + hash.to_hex()));
    case hordel::BlobError::Integrity:
      return std::unexpected(VaultError::integrity(std::string(what) + hash.to_hex()));
    // Falls to the return below, which carries the store's own message without the role or the
    // hash.
    case hordel::BlobError::Store:
      break;
  }
  return std::unexpected(VaultError::substrate(bytes.error().message()));
}

}  // namespace

std::expected<State, VaultError> load_state(const Vault& vault, const hordel::Hash& hash) {
  auto bytes = KIV_TRY(load_blob(vault, hash, "state "));
  return parse_state_blob(bytes);
}

std::expected<std::string, VaultError> load_fact(const Vault& vault, const hordel::Hash& hash) {
  return load_blob(vault, hash, "fact ");
}

}  // namespace vault::cartulor
