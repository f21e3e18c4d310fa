/*
 * Reads the head of an open vault and answers queries from its index. The head comes from the blob
 * store on each call, while the listings use the index connection as it stands. Nothing in these
 * methods applies a newly read head to the index, so a caller that needs the two to agree must see
 * to it.
 */
#include "vault/cartulor/vault/vault.hpp"

#include <stdexcept>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "vault/cartulor/vault/entry_reads.hpp"
#include "vault/cartulor/vault/read_head.hpp"

namespace vault::cartulor {

std::expected<hordel::Hash, VaultError> Vault::head() const {
  auto text = KIV_TRY(read_head(*this));
  auto hash = hordel::Hash::from_hex(text);
  // read_head accepts exactly 64 lowercase hexadecimal digits.
  if (!hash) throw std::logic_error("vault: checked head text does not parse");
  return *hash;
}

std::expected<std::vector<EntryContent>, VaultError> Vault::entries_with_content() const {
  return cartulor::entries_with_content(index_);
}

std::expected<std::vector<Fact>, VaultError> Vault::latest_facts_of_kind(
    std::string_view kind) const {
  return cartulor::latest_facts_of_kind(index_, kind);
}

std::expected<std::vector<IndexedFact>, VaultError> Vault::facts_of_kind(
    std::string_view kind) const {
  return cartulor::facts_of_kind(index_, kind);
}

std::expected<std::optional<FactRowsByKind>, VaultError> Vault::fact_rows_of_kinds(
    std::span<const std::string_view> kinds) const {
  return cartulor::fact_rows_of_kinds(index_, kinds);
}

std::expected<std::vector<PathEntry>, VaultError> Vault::paths_with_prefix(
    std::optional<std::string_view> prefix) const {
  return cartulor::paths_with_prefix(index_, prefix);
}

std::expected<std::string, VaultError> Vault::content_of_entry(
    std::string_view entry_or_path) const {
  return cartulor::content_of_entry(blobs_, index_, entry_or_path);
}

}  // namespace vault::cartulor
